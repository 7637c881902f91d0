/*
 * Plays levels by itself, steering a BotFinger along a plan worked out by a second process of this
 * same program. BeforeStep drives it all: it collects finished planner output, makes a plan
 * current at each new attempt and gives the finger its target from the distance run. Start
 * launches a planner, Poll reads its pipe and stores the result by level in m_plans, failures
 * included. Only one planner runs at a time, and the next level is planned while the current one
 * plays.
 */
#include "session/auto_pilot.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/objects/transform.h"
#include "game/game_config.h"
#include "gameplay/character_control.h"
#include "session/run_watch.h"

namespace apogee::tools {
namespace {
// The planner's clock: course frames at this rate.
constexpr float kPlanRate = 60.0f;

// The command that plans `level` for this engine's screen, in the background at low priority (the
// game plays on beside it); empty with the reason when it cannot be built.
std::string PlannerCommand(Engine& engine, int level, bool background, std::string& error) {
    // This program's own file (the shell that popen starts would be /proc/self/exe).
    char self[4096];
    // readlink does not end the text with a zero, so one byte is kept free for it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        error = "cannot find this program's file";
        return {};
    }
    self[n] = '\0';
    const std::string program(self);
    // Both paths stand inside single quotes in the shell command, where only another single quote
    // could end them early. Spaces need no care.
    if (program.find('\'') != std::string::npos || engine.AssetRoot().find('\'') != std::string::npos) {
        error = "the program's or the assets folder's name has a quote";
        return {};
    }
    // exec replaces the shell, so the status pclose returns is the planner's own. Error output
    // joins the normal output, which lets ParsePlan report it as the reason.
    return std::string(background ? "exec nice -n 10 '" : "exec '") + program + "' plan --level " +
           std::to_string(level) + " --width " + std::to_string(engine.input().ScreenWidth()) + " --height " +
           std::to_string(engine.input().ScreenHeight()) + " --assets '" + engine.AssetRoot() + "' 2>&1";
}

// The plan in the planner's output ("plan touch=... lanes=..."); false with the reason.
bool ParsePlan(const std::string& output, int status, SteeringPlan& plan, int& stages, std::string& error) {
    // The last match counts, since other messages may come before the plan.
    const size_t at = output.rfind("plan touch=");
    int touch = 0;
    int segment = 0;
    char lanes[2048] = {};
    // Three values are enough: touch, segment and stages. The skipped end value is not counted,
    // and an empty lanes value still makes a valid plan, one that steers nowhere.
    if (status != 0 || at == std::string::npos ||
        std::sscanf(output.c_str() + at, "plan touch=%d segment=%d stages=%d end=%*s lanes=%2047s", &touch, &segment,
                    &stages, lanes) < 3) {
        std::string text = output;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        error = text.empty() ? "the planner failed" : text;
        return false;
    }
    plan = SteeringPlan{};
    plan.touchFrame = touch;
    plan.segmentFrames = std::max(1, segment);
    // Each digit below kLaneCount is one segment's lane and other characters are dropped: with
    // three lanes, "02-1" gives 0, 2, 1.
    for (const char* c = lanes; *c; ++c)
        if (*c >= '0' && *c < '0' + kLaneCount) plan.lanes.push_back(static_cast<int8_t>(*c - '0'));
    return true;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

// Waits for a running planner to finish, so its pipe is closed and the process collected.
AutoPilot::~AutoPilot() {
    if (m_pending.pipe) Poll(true);
}

void AutoPilot::Start(Engine& engine, int level, bool background) {
    // A stored failure counts as planned too, so a level that failed is not tried again.
    if (m_pending.pipe || m_plans.count(level)) return;
    std::string error;
    const std::string command = PlannerCommand(engine, level, background, error);
    std::FILE* pipe = command.empty() ? nullptr : popen(command.c_str(), "r");
    if (!pipe) {
        m_plans[level] = Planned{false, {}, 0, command.empty() ? error : "cannot start the planner"};
        return;
    }
    const int fd = fileno(pipe);
    // Reads must not block, or Poll(false) would hold up the game's step until the planner wrote
    // something.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_pending = Pending{pipe, level, {}};
}

// Returns false only while the planner still runs and `wait` is false; with nothing pending it
// returns true at once.
bool AutoPilot::Poll(bool wait) {
    if (!m_pending.pipe) return true;
    const int fd = fileno(m_pending.pipe);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n > 0) {
            m_pending.output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (!wait) return false;
            // Sleeps until there is output, for at most 100 ms, instead of spinning on read.
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        break;  // the end (or an error): the planner has finished
    }
    const int status = pclose(m_pending.pipe);
    Planned planned;
    planned.ok = ParsePlan(m_pending.output, status, planned.plan, planned.stages, planned.error);
    m_plans[m_pending.level] = std::move(planned);
    // Clearing the pipe lets Start launch the next planner.
    m_pending = Pending{};
    return true;
}

void AutoPilot::Plan(Engine& engine, const RunWatch& watch) {
    m_plannedAttempt = watch.Attempts();
    m_startKnown = false;
    const int level = engine.settings().GetInt(GameConfig::GameLevel, 1);
    if (!m_plans.count(level)) {
        // Not planned ahead (the first level, a jump): the home screen waits for it.
        const double since = Now();
        // Start does nothing while a planner is pending, so one for another level must finish
        // first. If the pending one is for this level, Start returns and the next Poll waits for
        // it.
        if (m_pending.pipe && m_pending.level != level) Poll(true);
        Start(engine, level, false);
        Poll(true);
        ++m_waited;
        m_waitedSeconds += Now() - since;
        char line[128];
        std::snprintf(line, sizeof(line), "autoplay: the home screen waited %.1f s for the plan of level %d",
                      Now() - since, level);
        engine.log().Info(line);
    }
    const Planned& planned = m_plans[level];
    m_plan = planned.ok ? planned.plan : SteeringPlan{};
    m_finger = BotFinger{};
    m_finger.pressResult = true;
    // Turns the touch frame into seconds at the planner's rate: frame 90 becomes 1.5 s.
    m_finger.settleSeconds = static_cast<float>(m_plan.touchFrame) / kPlanRate;
    m_lastPlan = "autoplay: level " + std::to_string(level) + ": " +
                 (!planned.ok            ? "not planned (" + planned.error + "), straight ahead"
                  : m_plan.lanes.empty() ? "every line breaks up, straight ahead"
                                         : std::to_string(planned.stages) + " stages planned");
    engine.log().Info(m_lastPlan);
    // The level that follows a win, planned while this one plays.
    Start(engine, level + 1, true);
}

void AutoPilot::BeforeStep(Engine& engine, const RunWatch& watch, float frameStep) {
    CharacterControl* rocket = watch.Rocket();
    // Collecting first means a plan that has just finished is ready for Plan below.
    Poll(false);
    if (rocket && watch.Attempts() != m_plannedAttempt) Plan(engine, watch);
    if (rocket && watch.Current().started) {
        const float z = rocket->transform().LocalPosition().z;
        if (!m_startKnown) {
            m_startZ = z;
            m_startKnown = true;
        }
        // The segment the planner's clock would be in after running this far.
        const float perFrame = rocket->moveSpeedForward / kPlanRate;
        // Steers by distance, not elapsed time. At speed 30 a frame covers 0.5, so 10.3 past the
        // start is frame 20. A speed of zero stays at frame 0.
        const int courseFrame = perFrame > 0 ? static_cast<int>(std::floor((z - m_startZ) / perFrame)) : 0;
        m_finger.SetTarget(m_plan.TargetAt(courseFrame));
    }
    m_finger.BeforeStep(engine, watch, frameStep);
}

}  // namespace apogee::tools
