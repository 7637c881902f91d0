/*
 * Lets a bot play attempt after attempt in one engine and samples memory, object counts and log
 * problems on the way, so growth over many levels shows up. Each pass of the loop steers the
 * finger, steps the engine, lets the RunWatch observe and then takes any checkpoint that is due.
 * The watch's attempt count drives the rest: a change in it resets the per-attempt counters. The
 * run stops when the wanted levels are played or an attempt takes too long.
 */
#include "session/soak.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>

#include "engine/engine.h"
#include "game/game_config.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"
#include "session/bot_finger.h"
#include "session/run_watch.h"

namespace apogee::tools {
namespace {

constexpr size_t kKeptProblems = 5;
// The frame of each attempt at which the scene's objects are counted (before the first touch).
constexpr int kSampleFrame = 10;
// An attempt that has not ended after this much game time is stuck.
constexpr float kAttemptSeconds = 120;

// Finds the line that starts with the field name and its colon; atol then skips the blanks and
// stops before the unit, so "VmRSS:   5120 kB" gives 5120. A missing field or an unreadable file
// gives 0.
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return 0;
}

// The game's reports, counted and dropped: the engine's default recorder keeps every one (for
// tests), which over thousands of levels would be the soak's own growth, not the game's.
class CountingAnalytics final : public Analytics {
public:
    void Report(const AnalyticsReport&) override { ++reports; }
    long reports = 0;
};

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

long ResidentKiB() { return StatusKiB("VmRSS"); }
long PeakResidentKiB() { return StatusKiB("VmHWM"); }
long HeapInUseKiB() { return static_cast<long>(mallinfo2().uordblks / 1024); }

SoakResult Soak(const SoakDef& def, std::FILE* progress) {
    const double start = Now();
    SoakResult result;
    RegisterGameComponents();
    ObjectPoolManager::ResetInstanceForTests();
    EngineDef e;
    e.assetRoot = def.assetRoot;
    e.consoleLog = false;
    auto analytics = std::make_unique<CountingAnalytics>();
    // Taken before the pointer is moved into the engine's definition, so the count can still be
    // read at the end of the run.
    CountingAnalytics& reports = *analytics;
    e.analytics = std::move(analytics);
    Engine engine(std::move(e));
    // Info lines are ignored. Both counters keep rising after the first kKeptProblems texts are
    // stored, so a noisy run does not grow the result itself.
    engine.log().AddSink([&result](LogLevel level, std::string_view text) {
        if (level == LogLevel::Info) return;
        (level == LogLevel::Warning ? result.warnings : result.errors)++;
        if (result.firstProblems.size() < kKeptProblems) result.firstProblems.emplace_back(text);
    });
    engine.input().SetScreenSize(1080, 1920);
    engine.settings().SetInt(GameConfig::GameLevel, std::max(1, def.startLevel));
    if (!engine.LoadSceneNow("PlayScene")) {
        result.error = "the play scene did not load";
        return result;
    }

    RunWatch watch;
    BotFinger finger;
    finger.pressResult = true;
    std::mt19937 random(def.seed);
    std::uniform_int_distribution<int> lane(0, 4);
    // The bot picks a new lane about every half second: a frameStep of 0.02 gives 25 frames. A
    // step longer than half a second would give 0, and the modulo below would then divide by zero,
    // hence the minimum of 1.
    const int segmentFrames = std::max(1, static_cast<int>(0.5f / def.frameStep));
    std::vector<int> checkpoints = def.checkpoints;
    // The cursor only moves forward, so the checkpoints must ascend; dropping duplicates keeps one
    // sample for each.
    std::sort(checkpoints.begin(), checkpoints.end());
    checkpoints.erase(std::unique(checkpoints.begin(), checkpoints.end()), checkpoints.end());
    size_t nextCheckpoint = 0;
    SoakSample sample;
    int attemptSeen = 0;
    int frameInAttempt = 0;
    bool advanced = false;
    watch.Observe(engine);
    // An attempt is counted when the next one's play scene has come (or, for the last, when it ends).
    auto finished = [&] { return std::max(0, watch.Attempts() - 1); };
    for (;;) {
        // The last attempt counts as soon as it ends, without waiting for another scene. With 3
        // levels the loop stops when attempt 3 has ended, or when attempt 4 has begun and
        // finished() is 3.
        const bool lastDone = watch.Attempts() == def.levels && watch.Current().end != RunEnd::Running;
        if (finished() >= def.levels || lastDone) break;
        if (watch.Attempts() != attemptSeen) {
            attemptSeen = watch.Attempts();
            frameInAttempt = 0;
            advanced = false;
        }
        // Lanes 0 to 4 become the targets -2 to 2. Frame 0 of an attempt always draws a fresh one.
        if (frameInAttempt % segmentFrames == 0) finger.SetTarget(-2.0f + static_cast<float>(lane(random)));
        if (def.advanceOnFailure && watch.Current().end == RunEnd::Broken && !advanced) {
            // As the debug screen's level jump would: the retry then plays the next level.
            engine.settings().SetInt(GameConfig::GameLevel, engine.settings().GetInt(GameConfig::GameLevel, 1) + 1);
            // The watch keeps reporting Broken until a new rocket appears, so without this flag
            // the level would rise on every frame in between.
            advanced = true;
        }
        finger.BeforeStep(engine, watch, def.frameStep);
        engine.Step(def.frameStep);
        ++result.frames;
        watch.Observe(engine);
        ++frameInAttempt;
        if (frameInAttempt == kSampleFrame) {
            // The same moment of every attempt: the play scene has settled, the run not yet begun.
            sample.objects = engine.ObjectCount();
            // A minimum of 0 means nothing has been sampled yet; a plain min would stay at 0.
            sample.minObjects = sample.minObjects ? std::min(sample.minObjects, sample.objects) : sample.objects;
            sample.maxObjects = std::max(sample.maxObjects, sample.objects);
        }
        // Measured in game time, not wall time: at a frameStep of 0.5, frame 240 is exactly 120 s
        // and still allowed, and frame 241 stops the run. The totals after the loop are still
        // filled in, without the stuck attempt.
        if (static_cast<float>(frameInAttempt) * def.frameStep > kAttemptSeconds) {
            result.error = "attempt " + std::to_string(watch.Attempts()) + " (level " +
                           std::to_string(engine.settings().GetInt(GameConfig::GameLevel, 1)) +
                           ") did not end within " + std::to_string(static_cast<int>(kAttemptSeconds)) + " s";
            break;
        }
        // An ended attempt counts at once: with 4 attempts begun this is 4 if the fourth has ended
        // and 3 while it still runs.
        const int done = watch.Current().end != RunEnd::Running ? watch.Attempts() : finished();
        while (nextCheckpoint < checkpoints.size() && done >= checkpoints[nextCheckpoint] &&
               checkpoints[nextCheckpoint] <= def.levels) {
            sample.attempts = checkpoints[nextCheckpoint++];
            sample.level = engine.settings().GetInt(GameConfig::GameLevel, 1);
            sample.rssKiB = ResidentKiB();
            sample.peakRssKiB = PeakResidentKiB();
            sample.heapKiB = HeapInUseKiB();
            sample.seconds = Now() - start;
            // The object figures in the sample come from frame kSampleFrame of the latest attempt
            // that reached it, while the memory figures are taken now.
            result.samples.push_back(sample);
            if (progress) {
                std::fprintf(
                    progress,
                    "soak: %d levels played (now at level %d) after %.0f s: %zu scene objects at the "
                    "start of the last (%zu to %zu over all), %ld KiB resident, peak %ld KiB, heap in use %ld KiB, "
                    "%d warning and %d error lines\n",
                    sample.attempts, sample.level, sample.seconds, sample.objects, sample.minObjects, sample.maxObjects,
                    sample.rssKiB, sample.peakRssKiB, sample.heapKiB, result.warnings, result.errors);
                std::fflush(progress);
            }
        }
        // Runs after the checkpoints and before the maximum is taken. With wrapAfter at 50, a
        // level of 51 may appear in a sample, then turns into 1, and highestLevel stays at 50 or
        // below. A value of 0 or less turns wrapping off.
        if (def.wrapAfter > 0 && engine.settings().GetInt(GameConfig::GameLevel, 1) > def.wrapAfter)
            engine.settings().SetInt(GameConfig::GameLevel, 1);
        result.highestLevel = std::max(result.highestLevel, engine.settings().GetInt(GameConfig::GameLevel, 1));
    }
    result.attempts = watch.Current().end != RunEnd::Running ? watch.Attempts() : finished();
    result.analyticsReports = reports.reports;
    result.won = watch.Won();
    result.broken = watch.Broken();
    result.seconds = Now() - start;
    return result;
}

}  // namespace apogee::tools
