#include "session/level_check.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <thread>

#include "engine/engine.h"
#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/game_scene.h"
#include "gameplay/character_control.h"
#include "gameplay/planet.h"
#include "session/forked_run.h"
#include "session/level_rules.h"
#include "session/state_hash.h"

namespace apogee::tools {
namespace {

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A worker's report as it crosses the shared page (no heap inside).
struct PackedReport {
    int done;
    int level, layout, environment, checked;
    int bestStages, searchedStages, bestEnd, straightStages, straightEnd;
    int touchFrame, retries, randomRuns, randomFailed, randomLanded, difficulty, problems;
    int greedy, stagesToLand, stackCap, replayDiffers;
    int climbClear, climbsSkipped, climbsCompared, forecastMisses, randomShared;
    int planTouch, planSegment, planLanes;
    int8_t lanes[400];
    float topHeight;
    double seconds;
    char error[240];
    char firstProblem[240];
};

PackedReport Pack(const LevelReport& r) {
    PackedReport p{};
    p.done = 1;
    p.level = r.level;
    p.layout = r.layout;
    p.environment = r.environment;
    p.checked = r.checked;
    p.bestStages = r.bestStages;
    p.searchedStages = r.searchedStages;
    p.bestEnd = static_cast<int>(r.bestEnd);
    p.straightStages = r.straightStages;
    p.straightEnd = static_cast<int>(r.straightEnd);
    p.touchFrame = r.touchFrame;
    p.retries = r.retries;
    p.randomRuns = r.randomRuns;
    p.randomFailed = r.randomFailed;
    p.randomLanded = r.randomLanded;
    p.difficulty = r.difficulty;
    p.problems = r.problems;
    p.greedy = std::string_view(r.bot) == "greedy";
    p.stagesToLand = r.stagesToLand;
    p.stackCap = r.stackCap;
    p.replayDiffers = r.replayDiffers;
    p.climbClear = r.climbClear;
    p.climbsSkipped = r.climbsSkipped;
    p.climbsCompared = r.climbsCompared;
    p.forecastMisses = r.forecastMisses;
    p.randomShared = r.randomShared;
    p.planTouch = r.plan.touchFrame;
    p.planSegment = r.plan.segmentFrames;
    p.planLanes = static_cast<int>(std::min(r.plan.lanes.size(), sizeof(p.lanes)));
    std::copy_n(r.plan.lanes.begin(), p.planLanes, p.lanes);
    p.topHeight = r.topHeight;
    p.seconds = r.seconds;
    CopyText(p.error, r.error);
    CopyText(p.firstProblem, r.firstProblem);
    return p;
}

LevelReport Unpack(const PackedReport& p) {
    LevelReport r;
    r.level = p.level;
    r.layout = p.layout;
    r.environment = p.environment;
    r.checked = p.checked != 0;
    r.bestStages = p.bestStages;
    r.searchedStages = p.searchedStages;
    r.bestEnd = static_cast<RunEnd>(p.bestEnd);
    r.straightStages = p.straightStages;
    r.straightEnd = static_cast<RunEnd>(p.straightEnd);
    r.touchFrame = p.touchFrame;
    r.retries = p.retries;
    r.randomRuns = p.randomRuns;
    r.randomFailed = p.randomFailed;
    r.randomLanded = p.randomLanded;
    r.difficulty = p.difficulty;
    r.problems = p.problems;
    r.bot = p.greedy ? "greedy" : "planner";
    r.stagesToLand = p.stagesToLand;
    r.stackCap = p.stackCap;
    r.replayDiffers = p.replayDiffers != 0;
    r.climbClear = p.climbClear != 0;
    r.climbsSkipped = p.climbsSkipped;
    r.climbsCompared = p.climbsCompared;
    r.forecastMisses = p.forecastMisses;
    r.randomShared = p.randomShared != 0;
    r.plan.touchFrame = p.planTouch;
    r.plan.segmentFrames = p.planSegment;
    r.plan.lanes.assign(p.lanes, p.lanes + p.planLanes);
    r.topHeight = p.topHeight;
    r.seconds = p.seconds;
    r.error = p.error;
    r.firstProblem = p.firstProblem;
    return r;
}

void NoteProblems(LevelReport& report, const RunOutcome& o) {
    report.problems += o.warnings + o.errors;
    if (report.firstProblem.empty()) report.firstProblem = o.firstProblem;
    if (o.climbSkipped) {
        ++report.climbsSkipped;
    } else if (o.forecastEnd != RunEnd::Running && o.Won()) {
        ++report.climbsCompared;
        report.forecastMisses += o.forecastEnd != o.end;
    }
}

// The layouts and environments of the play scene, read from its level scene.
bool CountLevels(const std::string& assetRoot, int& layouts, int& environments, std::string& error) {
    LevelRunDef def;
    def.assetRoot = assetRoot;
    LevelRun run(def);
    if (!run.Loaded()) {
        error = run.LoadError();
        return false;
    }
    const GameScene* scene = run.engine().FindObjectOfType<GameScene>();
    if (!scene) {
        error = "the play scene has no level scene (GameScene)";
        return false;
    }
    layouts = scene->GetMaxLevel();
    environments = static_cast<int>(scene->scenes.size());
    if (layouts < 1 || environments < 1) {
        error = "the level scene lists " + std::to_string(layouts) + " layouts and " + std::to_string(environments) +
                " environments";
        return false;
    }
    return true;
}

// What the first frame of a level shows the check: the rocket's largest stack, the planet, the
// layout's name and whether the environments only draw.
struct LevelProbe {
    int stackCap;
    int planetFound;
    float planetX, planetY, planetZ;
    int environmentsOnlyDraw;
    char layoutName[240];
};

// The difficulty from the random runs' figures; the report is complete.
void Finish(LevelReport& report) {
    const float fail = report.RandomFailShare();
    const float miss = report.randomRuns ? 1.0f - static_cast<float>(report.randomLanded) / report.randomRuns : 1.0f;
    report.difficulty = static_cast<int>(std::lround(100.0 * (0.6 * fail + 0.4 * miss)));
    report.checked = true;
}

}  // namespace

bool EnvironmentsOnlyDraw(const GameScene& scene) {
    std::vector<const GameObject*> open;
    for (const Ref<GameObject>& environment : scene.scenes)
        if (const GameObject* go = environment.Get()) open.push_back(go);
    if (open.size() != scene.scenes.size()) return false;
    while (!open.empty()) {
        const GameObject* go = open.back();
        open.pop_back();
        if (go->HasDeferredBuild()) return false;  // its parts are not known yet
        for (const auto& c : go->Components()) {
            const TypeInfo& type = c->GetType();
            if (&type != &Transform::StaticType() && &type != &MeshRenderer::StaticType() &&
                &type != &Light::StaticType())
                return false;
        }
        for (const Transform* child : go->transform().Children()) open.push_back(&child->gameObject());
    }
    return true;
}

LevelReport CheckOneLevel(const CheckDef& def, int level, int layouts, int environments, const LevelReport* firstPass) {
    const SteeringPlan* knownLine = firstPass ? &firstPass->plan : nullptr;
    bool environmentsOnlyDraw = false;
    const double start = Seconds();
    LevelReport report;
    report.level = level;
    report.layout = (level - 1) % layouts + 1;
    report.environment = ((level - 1) / layouts) % environments;
    LevelRunDef runDef;
    runDef.assetRoot = def.assetRoot;
    runDef.level = level;
    std::string layoutName;
    Vec3 planetAt;
    ClimbForecast climb;

    // Every run of the level is a fork of this one loaded, not yet stepped run: the same start as
    // a fresh load, without loading the scene again. (Only one engine lives in the process at a
    // time: the game's managers are process-wide. The planner, which loads its own, runs while
    // there is none.)
    std::optional<LevelRun> loaded(std::in_place, runDef);
    if (!loaded->Loaded()) {
        report.error = loaded->LoadError();
        report.seconds = Seconds() - start;
        return report;
    }
    {
        // The planet's height and the rocket's largest stack say how many stages land.
        LevelProbe probe{};
        const bool probed = InFork(probe, [&](LevelProbe& out) {
            LevelRun& run = *loaded;
            run.Step();  // the level scene shows the level's layout by its first frame
            std::vector<Planet*> planets;
            run.engine().FindObjectsOfType(planets);
            const Planet* planet = nullptr;
            for (const Planet* p : planets)
                if (p->gameObject().ActiveInHierarchy()) planet = p;
            const CharacterControl* rocket = run.engine().FindObjectOfType<CharacterControl>();
            out.stackCap = rocket ? rocket->m_iRocketMaxValue : 10;
            if (planet) {
                const Vec3 at = planet->transform().Position();
                out.planetFound = 1;
                out.planetX = at.x;
                out.planetY = at.y;
                out.planetZ = at.z;
            }
            if (const GameScene* scene = run.engine().FindObjectOfType<GameScene>(); scene && !scene->levels.empty()) {
                const size_t index = static_cast<size_t>(level - 1) % scene->levels.size();
                if (const GameObject* layout = scene->levels[index].Get()) CopyText(out.layoutName, layout->Name());
                out.environmentsOnlyDraw = EnvironmentsOnlyDraw(*scene);
            }
        });
        if (!probed) {
            report.error = "the level's first frame could not be read (a forked run crashed?)";
            report.seconds = Seconds() - start;
            return report;
        }
        report.stackCap = probe.stackCap;
        layoutName = probe.layoutName;
        environmentsOnlyDraw = probe.environmentsOnlyDraw != 0;
        report.stagesToLand = probe.planetFound ? StagesToReach(probe.planetY, report.stackCap) : report.stackCap;
        if (probe.planetFound) {
            planetAt = {probe.planetX, probe.planetY, probe.planetZ};
            climb = ForecastClimb(planetAt.y, report.stackCap);
            report.climbClear = climb.clear;
        }
    }
    // Every run forecasts its climb at lift-off; the straight and random runs stop there when the
    // forecast is clear, the kept line always climbs (and so checks the forecast again).
    const bool skipClimbs = climb.clear && !def.playClimbs;
    auto forecast = [&](LevelRun& run, bool stop) {
        if (report.climbClear) run.ForecastClimb(climb.stagesToLand, planetAt, stop && skipClimbs);
    };
    // The greedy pilot's line first: one run, no search. It is kept when it lands with the margin
    // the rules ask for; else the planner's line of the same layout in another environment, if
    // one is known; else the planner searches. A line is played twice from the start (two forks
    // of the loaded run) and both plays must end the same way (stages and state hash): the game
    // is deterministic.
    // `greedyTouch`: the greedy pilot's first touch (0: its own).
    auto tryLine = [&](const char* bot, const SteeringPlan* plan, int greedyTouch) {
        RunOutcome play[2];
        uint64_t hash[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            play[i] = PlayForked(
                *loaded,
                [&](LevelRun& run) -> const RunOutcome& {
                    forecast(run, false);
                    run.SetTouchFrame(runDef.touchFrame);
                    if (plan) return PlayPlan(run, *plan);
                    run.UseGreedyPilot(greedyTouch);
                    return run.RunToEnd();
                },
                &hash[i]);
            NoteProblems(report, play[i]);
            // A line that does not land with the margin is not kept: no second play.
            if (i == 0 && (play[0].end != RunEnd::Landed ||
                           play[0].stagesAtPad < MarginStages(report.stagesToLand, report.stackCap)))
                return false;
        }
        report.bot = bot;
        report.searchedStages = play[0].stagesAtPad;
        report.bestStages = play[1].stagesAtPad;
        report.replayDiffers = hash[0] != hash[1];
        report.bestEnd = play[1].end;
        report.topHeight = play[1].topHeight;
        report.touchFrame = plan ? plan->touchFrame : greedyTouch > 0 ? greedyTouch : kFirstTouchFrame;
        if (plan) report.plan = *plan;
        return true;
    };
    bool found = def.greedyFirst && tryLine("greedy", nullptr, 0);
    // The planner's line for the same layout in another environment, played here.
    if (!found && knownLine && !knownLine->lanes.empty()) found = tryLine("planner", knownLine, 0);
    // The greedy pilot from the planner's other first touches (the moving obstacles elsewhere as
    // the rocket passes): one run each against a search's thousands.
    for (size_t t = 1; !found && def.greedyFirst && t < std::size(kTouchFrames) && static_cast<int>(t) < def.starts;
         ++t)
        found = tryLine("greedy", nullptr, kTouchFrames[t]);
    if (!found) {
        loaded.reset();
        const BestLine line = PlanBestLine(runDef, def.starts);
        loaded.emplace(runDef);
        if (!loaded->Loaded()) {
            report.error = loaded->LoadError();
            report.seconds = Seconds() - start;
            return report;
        }
        report.problems += line.problems;
        report.retries = line.retries;
        if (report.firstProblem.empty()) report.firstProblem = line.firstProblem;
        if (!line.ok) {
            report.error = line.error;
            report.seconds = Seconds() - start;
            return report;
        }
        report.bot = "planner";
        report.searchedStages = line.searchedStages;
        report.bestStages = line.outcome.stagesAtPad;
        report.bestEnd = line.outcome.end;
        report.topHeight = line.outcome.topHeight;
        report.touchFrame = line.plan.touchFrame;
        report.plan = line.plan;
    }
    // The loaded run's finger waits until after the random runs' last first touch; each fork sets
    // its own.
    loaded->SetTouchFrame(kLastTouchFrame + 1);
    forecast(*loaded, true);
    {
        const RunOutcome o = PlayForked(*loaded, [&](LevelRun& run) -> const RunOutcome& {
            forecast(run, true);
            run.SetTouchFrame(runDef.touchFrame);
            return run.RunToEnd();
        });
        report.straightStages = o.stagesAtPad;
        report.straightEnd = o.end;
        NoteProblems(report, o);
    }
    // Random steering: a random first touch, a fresh lane every segment, drawn from a generator
    // seeded by the layout's name, so a layout meets the same steering in every environment and
    // wherever the generator checked it.
    uint32_t nameHash = 2166136261u;
    for (const char c : layoutName) nameHash = (nameHash ^ static_cast<uint8_t>(c)) * 16777619u;
    if (def.shareRandomRuns && environmentsOnlyDraw && firstPass && firstPass->checked &&
        firstPass->layout == report.layout && firstPass->randomRuns == def.randomRuns) {
        // The same layout, the same steering, environments that only draw: the same runs.
        report.randomShared = true;
        report.randomRuns = firstPass->randomRuns;
        report.randomFailed = firstPass->randomFailed;
        report.randomLanded = firstPass->randomLanded;
        Finish(report);
        report.seconds = Seconds() - start;
        return report;
    }
    std::mt19937 random(def.seed * 7919u + nameHash);
    std::uniform_int_distribution<int> lane(0, kLaneCount - 1);
    std::uniform_int_distribution<int> touch(kFirstTouchFrame, kLastTouchFrame);
    std::vector<SteeringPlan> steerings(static_cast<size_t>(std::max(0, def.randomRuns)));
    for (SteeringPlan& steering : steerings) {
        steering.touchFrame = touch(random);
        for (int s = 0; s < 120; ++s) steering.lanes.push_back(static_cast<int8_t>(lane(random)));
    }
    // The loaded run plays the home screen up to the frame before each random run's first touch
    // and forks it there: the frames before the touch are shared. The runs go in the order of
    // their first touch.
    std::vector<size_t> order(steerings.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return steerings[a].touchFrame < steerings[b].touchFrame; });
    std::vector<RunOutcome> outcomes(steerings.size());
    for (const size_t i : order) {
        while (loaded->Loaded() && loaded->Outcome().end == RunEnd::Running &&
               loaded->Outcome().frames < steerings[i].touchFrame - 1)
            loaded->Step();
        outcomes[i] =
            PlayForked(*loaded, [&](LevelRun& run) -> const RunOutcome& { return PlayPlan(run, steerings[i]); });
    }
    for (const RunOutcome& o : outcomes) {
        ++report.randomRuns;
        report.randomFailed += o.Failed();
        report.randomLanded += o.end == RunEnd::Landed;
        NoteProblems(report, o);
    }
    Finish(report);
    report.seconds = Seconds() - start;
    return report;
}

CheckResult CheckLevels(const CheckDef& def) {
    const double start = Seconds();
    CheckResult result;
    if (!CountLevels(def.assetRoot, result.layouts, result.environments, result.error)) return result;
    const int last = def.lastLevel > 0 ? def.lastLevel : result.layouts * result.environments;
    const int first = std::max(1, def.firstLevel);
    if (last < first) {
        result.error = "no level to check (levels " + std::to_string(first) + " to " + std::to_string(last) + ")";
        return result;
    }
    const int count = last - first + 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int jobs = def.jobs > 0 ? def.jobs : static_cast<int>(cores);

    const size_t bytes = sizeof(PackedReport) * static_cast<size_t>(count);
    void* page = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        result.error = "cannot map the workers' shared page";
        return result;
    }
    auto* reports = static_cast<PackedReport*>(page);
    std::memset(page, 0, bytes);
    std::fflush(nullptr);
    // A level of a later pass through the layouts waits for its layout's level in the first pass
    // (when that is checked too): the planner's line found there is tried before a search.
    const int layouts = result.layouts;
    auto firstOfLayout = [&](int i) {
        const int level = first + i;
        const int earliest = (level - 1) % layouts + 1;
        int j = earliest - first;
        while (j < 0) j += layouts;
        return j < i ? j : -1;
    };
    std::vector<pid_t> pids(static_cast<size_t>(count), 0);
    std::vector<bool> started(static_cast<size_t>(count), false), ended(static_cast<size_t>(count), false);
    int running = 0, next = 0;
    auto reapOne = [&] {
        int status = 0;
        const pid_t pid = wait(&status);
        if (pid <= 0) return false;
        for (int i = 0; i < count; ++i)
            if (pids[static_cast<size_t>(i)] == pid) ended[static_cast<size_t>(i)] = true;
        --running;
        return true;
    };
    while (next < count) {
        // The first level not started whose line it waits for is known.
        int pick = -1;
        for (int i = next; i < count && pick < 0; ++i) {
            if (started[static_cast<size_t>(i)]) continue;
            const int j = firstOfLayout(i);
            if (j < 0 || ended[static_cast<size_t>(j)]) pick = i;
        }
        if (pick < 0 || running >= jobs) {
            if (!reapOne() && pick < 0) break;
            continue;
        }
        started[static_cast<size_t>(pick)] = true;
        while (next < count && started[static_cast<size_t>(next)]) ++next;
        LevelReport firstPass;
        const int j = firstOfLayout(pick);
        const bool known = j >= 0 && reports[j].done;
        if (known) firstPass = Unpack(reports[j]);
        const pid_t pid = fork();
        if (pid == 0) {
            reports[pick] =
                Pack(CheckOneLevel(def, first + pick, layouts, result.environments, known ? &firstPass : nullptr));
            _exit(0);
        }
        if (pid > 0) {
            pids[static_cast<size_t>(pick)] = pid;
            ++running;
        } else {
            LevelReport r;
            r.level = first + pick;
            r.error = "cannot fork a worker";
            reports[pick] = Pack(r);
            ended[static_cast<size_t>(pick)] = true;
        }
    }
    while (wait(nullptr) > 0 || errno == EINTR) {
    }
    for (int i = 0; i < count; ++i) {
        LevelReport r = reports[i].done ? Unpack(reports[i]) : LevelReport{};
        if (!reports[i].done) {
            r.level = first + i;
            r.error = "the worker ended without a report (crashed?)";
        }
        result.levels.push_back(std::move(r));
    }
    munmap(page, bytes);

    ApplyLevelRules(def, result);
    result.ok = result.failures.empty();
    result.seconds = Seconds() - start;
    return result;
}

}  // namespace apogee::tools
