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
#include <random>
#include <thread>

#include "engine/engine.h"
#include "game/game_scene.h"

namespace apogee::tools {
namespace {

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A worker's report as it crosses the shared page (no heap inside).
struct PackedReport {
    int done;
    int level, layout, environment, checked;
    int bestStages, searchedStages, bestEnd, straightStages, straightEnd;
    int touchFrame, retries, randomRuns, randomFailed, randomLanded, difficulty, problems;
    float topHeight;
    double seconds;
    char error[240];
    char firstProblem[240];
};

void CopyText(char (&to)[240], const std::string& from) {
    const size_t n = std::min(from.size(), sizeof(to) - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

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
    r.topHeight = p.topHeight;
    r.seconds = p.seconds;
    r.error = p.error;
    r.firstProblem = p.firstProblem;
    return r;
}

void NoteProblems(LevelReport& report, const RunOutcome& o) {
    report.problems += o.warnings + o.errors;
    if (report.firstProblem.empty()) report.firstProblem = o.firstProblem;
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

// Plays `plan` in a fork of `run` (left as it was); a fork that fails or dies counts as broken up
// and a problem.
RunOutcome PlayForked(LevelRun& run, const SteeringPlan& plan) {
    struct Shared {
        int done, end, stagesAtPad, frames, warnings, errors;
        float topHeight;
        char firstProblem[240];
    };
    RunOutcome o;
    void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        o.end = RunEnd::Broken;
        o.errors = 1;
        o.firstProblem = "cannot map a random run's shared page";
        return o;
    }
    auto* shared = new (page) Shared{};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const RunOutcome& r = PlayPlan(run, plan);
        shared->end = static_cast<int>(r.end);
        shared->stagesAtPad = r.stagesAtPad;
        shared->frames = r.frames;
        shared->warnings = r.warnings;
        shared->errors = r.errors;
        shared->topHeight = r.topHeight;
        CopyText(shared->firstProblem, r.firstProblem);
        shared->done = 1;
        _exit(0);
    }
    if (pid > 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (shared->done) {
        o.end = static_cast<RunEnd>(shared->end);
        o.stagesAtPad = shared->stagesAtPad;
        o.frames = shared->frames;
        o.warnings = shared->warnings;
        o.errors = shared->errors;
        o.topHeight = shared->topHeight;
        o.firstProblem = shared->firstProblem;
    } else {
        o.end = RunEnd::Broken;
        o.errors = 1;
        o.firstProblem = pid < 0 ? "cannot fork a random run" : "a random run ended without a report (crashed?)";
    }
    munmap(page, sizeof(Shared));
    return o;
}

}  // namespace

LevelReport CheckOneLevel(const CheckDef& def, int level, int layouts, int environments) {
    const double start = Seconds();
    LevelReport report;
    report.level = level;
    report.layout = (level - 1) % layouts + 1;
    report.environment = ((level - 1) / layouts) % environments;
    LevelRunDef runDef;
    runDef.assetRoot = def.assetRoot;
    runDef.level = level;

    const BestLine line = PlanBestLine(runDef, def.starts);
    report.problems += line.problems;
    report.retries = line.retries;
    if (report.firstProblem.empty()) report.firstProblem = line.firstProblem;
    if (!line.ok) {
        report.error = line.error;
        report.seconds = Seconds() - start;
        return report;
    }
    report.searchedStages = line.searchedStages;
    report.bestStages = line.outcome.stagesAtPad;
    report.bestEnd = line.outcome.end;
    report.topHeight = line.outcome.topHeight;
    report.touchFrame = line.plan.touchFrame;
    {
        LevelRun run(runDef);
        const RunOutcome& o = run.RunToEnd();
        report.straightStages = o.stagesAtPad;
        report.straightEnd = o.end;
        NoteProblems(report, o);
    }
    // Random steering: a random first touch, a fresh lane every segment, drawn from a generator
    // seeded per level.
    std::mt19937 random(def.seed * 7919u + static_cast<uint32_t>(level));
    std::uniform_int_distribution<int> lane(0, kLaneCount - 1);
    std::uniform_int_distribution<int> touch(kFirstTouchFrame, kLastTouchFrame);
    // Each random run is a fork of one loaded, not yet stepped run: the same start as a fresh load,
    // without loading the scene again.
    LevelRun loaded(runDef);
    for (int i = 0; i < def.randomRuns; ++i) {
        SteeringPlan steering;
        steering.touchFrame = touch(random);
        for (int s = 0; s < 120; ++s) steering.lanes.push_back(static_cast<int8_t>(lane(random)));
        const RunOutcome o = PlayForked(loaded, steering);
        ++report.randomRuns;
        report.randomFailed += o.Failed();
        report.randomLanded += o.end == RunEnd::Landed;
        NoteProblems(report, o);
    }
    const float fail = report.RandomFailShare();
    const float miss = report.randomRuns ? 1.0f - static_cast<float>(report.randomLanded) / report.randomRuns : 1.0f;
    report.difficulty = static_cast<int>(std::lround(100.0 * (0.6 * fail + 0.4 * miss)));
    report.checked = true;
    report.seconds = Seconds() - start;
    return report;
}

CheckResult CheckLevels(const CheckDef& def) {
    const double start = Seconds();
    CheckResult result;
    if (!CountLevels(def.assetRoot, result.layouts, result.environments, result.error)) return result;
    const int last = def.lastLevel > 0 ? def.lastLevel : 2 * result.layouts * result.environments;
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
    int running = 0;
    for (int i = 0; i < count; ++i) {
        if (running >= jobs) {
            if (wait(nullptr) > 0) --running;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            reports[i] = Pack(CheckOneLevel(def, first + i, result.layouts, result.environments));
            _exit(0);
        }
        if (pid > 0) {
            ++running;
        } else {
            LevelReport r;
            r.level = first + i;
            r.error = "cannot fork a worker";
            reports[i] = Pack(r);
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

    // The rules, in the order CheckRulesText gives them.
    for (const LevelReport& r : result.levels) {
        const std::string at = "level " + std::to_string(r.level) + ": ";
        char line[512];
        if (!r.checked) {
            result.failures.push_back(at + "not checked: " + r.error);
            continue;
        }
        if (r.bestEnd == RunEnd::Broken || r.bestStages == 0) {
            result.failures.push_back(at + "cannot be won: every line the planner tried breaks up before the pad");
        } else if (r.bestEnd != RunEnd::Landed) {
            std::snprintf(line, sizeof(line),
                          "the planet is out of reach: the best line brings %d stages to the pad, climbs to %.1f "
                          "and %s below the planet",
                          r.bestStages, static_cast<double>(r.topHeight), RunEndName(r.bestEnd));
            result.failures.push_back(at + line);
        }
        if (r.level == 1 && r.straightEnd == RunEnd::Broken)
            result.failures.push_back(at + "a straight run breaks up (the first level must forgive it)");
        if (r.searchedStages != r.bestStages)
            result.failures.push_back(at + "the planned line brought " + std::to_string(r.searchedStages) +
                                      " stages to the pad in the search and " + std::to_string(r.bestStages) +
                                      " when played again (the game is not deterministic)");
        if (r.problems > 0)
            result.failures.push_back(at + "the game wrote " + std::to_string(r.problems) +
                                      " warning or error lines, the first: " + r.firstProblem);
    }
    // The difficulty curve: within each pass through the layouts a level may not fall more than
    // difficultyDrop below the level just before it (a sudden easy level); each pass starts over.
    for (size_t i = 1; i < result.levels.size(); ++i) {
        const LevelReport& r = result.levels[i];
        const LevelReport& before = result.levels[i - 1];
        if (!r.checked || !before.checked || (r.level - 1) / result.layouts != (before.level - 1) / result.layouts)
            continue;
        if (r.difficulty < before.difficulty - def.difficultyDrop)
            result.failures.push_back(
                "level " + std::to_string(r.level) + ": easier than the difficulty curve allows: difficulty " +
                std::to_string(r.difficulty) + ", more than " + std::to_string(def.difficultyDrop) + " below level " +
                std::to_string(before.level) + " (" + std::to_string(before.difficulty) + ")");
    }
    result.ok = result.failures.empty();
    result.seconds = Seconds() - start;
    return result;
}

std::string CheckRulesText(const CheckDef& def) {
    return "Checks levels 1 to 2 x layouts x environments (every layout in every environment, twice round).\n"
           "For each level the planning bot searches the steering (five lanes, a choice every half second of\n"
           "the course, the best two runs kept at each lane) for the most stages at the pad and plays that\n"
           "line again from the start. The moving obstacles run from the scene's start, so it tries first\n"
           "touches at frames 30, 60, 90, 45, 75 and 105 and keeps the first whose line lands on the planet\n"
           "(else the one with the most stages). One straight-ahead run and " +
           std::to_string(def.randomRuns) +
           " random-steering runs (a random first\n"
           "touch, a random lane every half second) follow.\n"
           "difficulty = 100 x (0.6 x share of random runs that break up + 0.4 x share that do not land).\n"
           "The check fails (exit status 1), with one line per fault naming the level, when:\n"
           "  - a level cannot be won: the planned line breaks up, or burns out below the planet;\n"
           "  - level 1 breaks up on a straight run;\n"
           "  - a level's difficulty is more than " +
           std::to_string(def.difficultyDrop) +
           " below the level just before it in the same pass\n"
           "    through the layouts (levels 1-L, L+1-2L, ... for L layouts; each pass starts over);\n"
           "  - the planned line gives another stage count when played again (not deterministic);\n"
           "  - the game writes a warning or error line in any of these runs.\n";
}

std::string ReportTable(const CheckResult& result) {
    std::string out =
        "| level | layout | environment | best stages at the pad | planet | top height | straight run | random runs "
        "failing | difficulty |\n|---|---|---|---|---|---|---|---|---|\n";
    char line[512];
    for (const LevelReport& r : result.levels) {
        if (!r.checked) {
            std::snprintf(line, sizeof(line), "| %d | %d | %d | not checked: %s | | | | | |\n", r.level, r.layout,
                          r.environment, r.error.c_str());
        } else {
            std::snprintf(line, sizeof(line), "| %d | %d | %d | %d | %s | %.1f | %s (%d) | %d%% | %d |\n", r.level,
                          r.layout, r.environment, r.bestStages, r.bestEnd == RunEnd::Landed ? "landed" : "missed",
                          static_cast<double>(r.topHeight), RunEndName(r.straightEnd), r.straightStages,
                          static_cast<int>(std::lround(100.0 * r.RandomFailShare())), r.difficulty);
        }
        out += line;
    }
    return out;
}

}  // namespace apogee::tools
