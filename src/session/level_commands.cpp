/*
 * Turns a command name into one run of a level tool: the dispatcher at the end compares argv[0]
 * with five names and hands the whole argument list to the matching handler. A handler first puts
 * its defaults and the assets folder into a definition struct, then binds options to those fields
 * by pointer, so values derived from options are computed after Parse. A parse result other than
 * Run ends the command with CommandLine's own exit code. After that the checker, replayer, soak,
 * level run or planner does the work, results go to stdout, and messages about a failed start or
 * search go to stderr.
 */
#include "session/level_commands.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "session/level_check.h"
#include "session/level_planner.h"
#include "session/level_rules.h"
#include "session/replay.h"
#include "session/soak.h"

namespace apogee::tools {

int CheckLevelsCommand(int argc, const char* const* argv, const std::string& assetRoot) {
    CheckDef def;
    def.assetRoot = assetRoot;
    // 0 lies outside the option's range of 1 to 100'000, so it can stand for "--level not given".
    int only = 0;
    std::string report;
    CommandLine cl("check-levels",
                   "Proves every level with the planning bot and prints a report table (the rules below).");
    cl.Int("--level", "N", &only, 1, 100'000, "check level N only");
    cl.Int("--first", "N", &def.firstLevel, 1, 100'000, "first level to check (default 1)");
    cl.Int("--last", "N", &def.lastLevel, 1, 100'000, "last level to check (default layouts x environments)");
    cl.Int("--random", "N", &def.randomRuns, 0, 1000, "random-steering runs per level (default 32)");
    cl.Int("--starts", "N", &def.starts, 1, 6, "first touches the planner tries, at most (default 6)");
    cl.Int("--jobs", "N", &def.jobs, 1, 256, "levels checked at once (default one per core)");
    bool noGreedy = false;
    cl.Flag("--no-greedy", &noGreedy, "search every level with the planner (no greedy pilot's line first)");
    bool noShare = false;
    cl.Flag("--play-every-pass", &noShare,
            "play the random runs in every environment (not taken over from the layout's first pass)");
    cl.Flag("--play-climbs", &def.playClimbs,
            "play every climb to its end (no stop at lift-off) and compare it with the climb table");
    cl.Text("--assets", "DIR", &def.assetRoot, "the assets folder to check (default the game's)");
    cl.Text("--report", "FILE", &report, "also write the report table (Markdown) to FILE");
    // The rules text names the defaults; --help prints it after the options.
    if (const auto r = cl.Parse(argc, argv); r != CommandLine::Result::Run) {
        if (r == CommandLine::Result::Help) {
            std::fputs("\n", stdout);
            std::fputs(CheckRulesText(def).c_str(), stdout);
        }
        return CommandLine::ExitCode(r);
    }
    // Applied after parsing, so --level wins over --first and --last wherever it stands: `--first
    // 3 --last 20 --level 7` checks 7 to 7.
    if (only > 0) def.firstLevel = def.lastLevel = only;
    // The options are phrased as negatives and the definition's fields as positives, so both are
    // inverted here, which also overwrites the defaults CheckDef came with.
    def.greedyFirst = !noGreedy;
    def.shareRandomRuns = !noShare;
    const CheckResult result = CheckLevels(def);
    // An error here means there is no report to print, unlike entries in result.failures, which
    // are listed after the full table. Both cases exit with 1, so a script has to look at the
    // output to tell them apart.
    if (!result.error.empty()) {
        std::fprintf(stderr, "check-levels: %s\n", result.error.c_str());
        return 1;
    }
    const std::string table = ReportTable(result);
    std::fputs(table.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fputs(RampChart(result).c_str(), stdout);
    std::printf("\n%zu levels (%d layouts x %d environments) checked in %.1f s.\n", result.levels.size(),
                result.layouts, result.environments, result.seconds);
    // clear and shared are printed as numbers of levels, so climbClear and randomShared must add
    // at most 1 per level; the other sums count searches, runs or climbs and may add more.
    int retries = 0, clear = 0, skipped = 0, compared = 0, misses = 0, shared = 0;
    for (const LevelReport& r : result.levels) {
        retries += r.retries;
        shared += r.randomShared;
        clear += r.climbClear;
        skipped += r.climbsSkipped;
        compared += r.climbsCompared;
        misses += r.forecastMisses;
    }
    std::printf(
        "Climbs: %d of %zu levels clear of the climb table's boundaries; %d runs stopped at lift-off, "
        "%d climbs played and compared with the table, %d differed.\n",
        clear, result.levels.size(), skipped, compared, misses);
    if (shared > 0)
        std::printf(
            "Random runs of %d levels taken over from their layout's first pass (the environments only "
            "draw).\n",
            shared);
    if (retries > 0) std::printf("%d planner searches were run again after their runs stopped reporting.\n", retries);
    for (const std::string& f : result.failures) std::printf("FAIL %s\n", f.c_str());
    if (!report.empty()) {
        std::ofstream file(report, std::ios::trunc);
        // The chart goes between code fences so Markdown keeps its columns. The closing fence
        // follows the chart directly, so the chart's text has to end with a newline.
        file << table << "\n```\n" << RampChart(result) << "```\n";
        // A failed open leaves the stream in a failed state that turns the writes above into
        // no-ops, so this one test covers it too. A report that cannot be written is just a
        // message: the exit status still follows result.ok.
        if (!file) std::fprintf(stderr, "check-levels: cannot write %s\n", report.c_str());
    }
    // The passing text has no conversion, so printf ignores the extra argument; the other text
    // uses it as the fault count.
    std::printf(result.ok ? "check-levels: every level passes.\n" : "check-levels: %zu faults.\n",
                result.failures.size());
    return result.ok ? 0 : 1;
}

int ReplayCommand(const std::string& path, const std::string& assetRoot, bool quiet) {
    const ReplayResult r = ReplayFile(path, assetRoot, !quiet);
    if (!r.ok) {
        std::fprintf(stderr, "replay: %s\n", r.error.c_str());
        return 1;
    }
    std::fputs(r.summary.Text().c_str(), stdout);
    // r.ok says merely that there is a summary to print. A replay that ran through but counted
    // error lines still exits with 1.
    return r.summary.errors > 0 ? 1 : 0;
}

int ReplayArgsCommand(int argc, const char* const* argv, const std::string& assetRoot) {
    bool quiet = false;
    std::string root = assetRoot;
    std::string file;
    CommandLine cl("replay",
                   "Plays a run record (--record FILE of any program) and prints its outcome and state hash.");
    cl.Custom(
        "--file", "FILE",
        [&file](std::string_view text, std::string&) {
            // Any text is accepted, even an empty one; the check after parsing catches that.
            file = std::string(text);
            return true;
        },
        "the run record (also accepted as the first argument)");
    cl.Flag("--quiet", &quiet, "no log lines, only the outcome and the hash");
    cl.Text("--assets", "DIR", &root, "the assets folder (default the game's)");
    // The record may come first, without its option name.
    std::vector<const char*> args(argv, argv + argc);
    // Index 0 is the command's name, so a leading record sits at 1. `replay run.rec --quiet` sets
    // file to run.rec and leaves `replay --quiet` for the parser. A later --file replaces the
    // name, since Parse runs afterwards, and a path that begins with '-' has to be given through
    // --file.
    if (args.size() > 1 && args[1][0] != '-') {
        file = args[1];
        args.erase(args.begin() + 1);
    }
    // The count must be taken after the erase above; args has no null pointer at its end as main's
    // argv does, so the count is the sole bound.
    if (const auto r = cl.Parse(static_cast<int>(args.size()), args.data()); r != CommandLine::Result::Run)
        return CommandLine::ExitCode(r);
    if (file.empty()) {
        std::fprintf(stderr, "replay: no run record given\n%s\n", cl.Usage().c_str());
        return 2;
    }
    return ReplayCommand(file, root, quiet);
}

int SoakCommand(int argc, const char* const* argv, const std::string& assetRoot) {
    SoakDef def;
    def.assetRoot = assetRoot;
    // Set before the option is bound, so it holds as the default unless --wrap replaces it.
    def.wrapAfter = 240;
    int seed = 1;
    CommandLine cl("soak",
                   "The bot plays level after level headless with random steering, pressing next or retry on the "
                   "result screen; prints the scene's object count and the memory at 100 levels, every 1000 and at "
                   "the end. Exit status 1 when the game wrote a warning or error line or an attempt got stuck.");
    cl.Int("--levels", "N", &def.levels, 1, 10'000'000, "levels (attempts) to play (default 10000)");
    cl.Int("--start", "N", &def.startLevel, 1, 100'000, "the saved level to start from (default 1)");
    cl.Int("--seed", "N", &seed, 0, INT32_MAX, "seed of the random steering (default 1)");
    bool retry = false;
    cl.Flag("--retry", &retry, "after a failure retry the same level (default: go on to the next, as a debug jump)");
    cl.Int("--wrap", "N", &def.wrapAfter, 0, 100'000,
           "start over at level 1 after level N (default 240: every layout in every environment, twice)");
    cl.Text("--assets", "DIR", &def.assetRoot, "the assets folder (default the game's)");
    if (const auto r = cl.Parse(argc, argv); r != CommandLine::Result::Run) return CommandLine::ExitCode(r);
    // The option's range starts at 0, so the conversion to unsigned keeps the value.
    def.seed = static_cast<uint32_t>(seed);
    def.advanceOnFailure = !retry;
    // A sample at 100 levels, every 1000 and at the end.
    def.checkpoints = {100};
    // Needs the parsed def.levels. The strict comparison leaves the final count to the line below,
    // so a multiple of 1000 is not added twice: 2500 levels give 100, 1000, 2000, 2500, and 3000
    // give 100, 1000, 2000, 3000.
    for (int n = 1000; n < def.levels; n += 1000) def.checkpoints.push_back(n);
    def.checkpoints.push_back(def.levels);
    const SoakResult r = Soak(def, stdout);
    std::printf(
        "soak: %d levels played (%d won, %d broke up), highest level %d, %ld frames in %.1f s, %ld analytics "
        "reports; %d warning and %d error lines\n",
        r.attempts, r.won, r.broken, r.highestLevel, r.frames, r.seconds, r.analyticsReports, r.warnings, r.errors);
    for (const std::string& line : r.firstProblems) std::printf("soak: game log: %s\n", line.c_str());
    if (!r.error.empty()) std::fprintf(stderr, "soak: %s\n", r.error.c_str());
    // Clean() alone decides the status; the error text above is printed without changing the path.
    return r.Clean() ? 0 : 1;
}

int TraceCommand(int argc, const char* const* argv, const std::string& assetRoot) {
    LevelRunDef def;
    def.assetRoot = assetRoot;
    std::string lanes;
    CommandLine cl("trace",
                   "Plays one level with the bot's finger on a steering plan (or the greedy pilot) and prints, "
                   "every half second of the course, where the rocket is and how many stages it has.");
    cl.Int("--level", "N", &def.level, 1, 100'000, "the level (default 1)");
    cl.Int("--wait", "FRAMES", &def.touchFrame, 1, 100'000, "frames before the first touch (default 30)");
    // The trace stops after a minute of play: 120 half seconds, so more lanes than this are a mistake.
    constexpr size_t kMaxLanes = 1000;
    cl.Custom(
        "--lanes", "DIGITS",
        [&lanes](std::string_view text, std::string& error) {
            // Checked here because the plan is built later by plain subtraction of '0': another
            // character would become a lane outside 0 to 4. Refusing empty text also means that an
            // empty `lanes` can be read as "option not given".
            const bool digits =
                !text.empty() && text.size() <= kMaxLanes && text.find_first_not_of("01234") == std::string_view::npos;
            if (!digits) {
                error = "expected 1 to " + std::to_string(kMaxLanes) + " digits 0 to 4";
                return false;
            }
            lanes = std::string(text);
            return true;
        },
        "one lane 0-4 (x = -2 .. 2) per half second of the course, the last held (default 2: the middle)");
    bool greedy = false;
    cl.Flag("--greedy", &greedy, "the greedy pilot steers instead (the level check's first bot)");
    cl.Text("--assets", "DIR", &def.assetRoot, "the assets folder (default the game's)");
    if (const auto r = cl.Parse(argc, argv); r != CommandLine::Result::Run) return CommandLine::ExitCode(r);
    SteeringPlan plan;
    // "014" becomes lanes 0, 1, 4: with 30 frames per segment, lane 0 for course frames 0 to 29,
    // lane 1 up to 59, and lane 4 from 60 on, as TargetAt holds the last entry. The default "2"
    // thus steers to the middle throughout. The first touch comes from def.touchFrame, not from
    // the plan.
    for (const char c : lanes.empty() ? std::string("2") : lanes) plan.lanes.push_back(static_cast<int8_t>(c - '0'));
    LevelRun run(def);
    if (!run.Loaded()) {
        std::fprintf(stderr, "trace: %s\n", run.LoadError().c_str());
        return 1;
    }
    if (greedy) run.UseGreedyPilot();
    int lastFrame = -1;
    // The same loop as PlayPlan, opened up to print between steps. The limit counts all frames of
    // the run, including those before the course starts, while steering and printing go by the
    // course frame.
    while (run.Outcome().end == RunEnd::Running && run.Outcome().frames < 60 * 60) {
        if (!greedy) run.SetTarget(plan.TargetAt(run.CourseFrame()));
        run.Step();
        // The course frame can stay the same over several steps, so lastFrame keeps a position
        // from being printed twice; its start value of -1 lets course frame 0 through.
        if (run.OnCourse() && run.CourseFrame() % plan.segmentFrames == 0 && run.CourseFrame() != lastFrame) {
            lastFrame = run.CourseFrame();
            const Vec3 p = run.RocketPosition();
            std::printf("frame %4d  x %5.2f  z %6.2f  stages %d\n", run.CourseFrame(), static_cast<double>(p.x),
                        static_cast<double>(p.z), run.Stages());
        }
    }
    const RunOutcome& o = run.Outcome();
    const Vec3 p = run.RocketPosition();
    std::printf("end: %s at x %.2f z %.2f, %d stages at the pad, top height %.1f, %d warning and %d error lines %s\n",
                RunEndName(o.end), static_cast<double>(p.x), static_cast<double>(p.z), o.stagesAtPad,
                static_cast<double>(o.topHeight), o.warnings, o.errors, o.firstProblem.c_str());
    // How the flight ended does not affect the status: a broken rocket or a run cut off by the
    // frame limit is a valid trace.
    return 0;
}

int PlanCommand(int argc, const char* const* argv, const std::string& assetRoot) {
    LevelRunDef def;
    def.assetRoot = assetRoot;
    CommandLine cl("plan",
                   "Plans one level with the planning bot and prints one line: \"plan touch=FRAME segment=FRAMES "
                   "stages=N end=HOW lanes=DIGITS\" (a lane 0-4, x = -2 .. 2, per segment of the course).");
    cl.Int("--level", "N", &def.level, 1, 100'000, "the level (default 1)");
    cl.Int("--width", "PIXELS", &def.screenWidth, 1, 16384, "screen width (default 1080)");
    cl.Int("--height", "PIXELS", &def.screenHeight, 1, 16384, "screen height (default 1920)");
    cl.Text("--assets", "DIR", &def.assetRoot, "the assets folder (default the game's)");
    if (const auto r = cl.Parse(argc, argv); r != CommandLine::Result::Run) return CommandLine::ExitCode(r);
    // PlanBestLine sets its own first-touch frames, so there is no --wait option here. ok means
    // that the search worked, not that the rocket landed; when every line breaks up, the plan has
    // no lanes and the output ends in a bare `lanes=`.
    const BestLine line = PlanBestLine(def);
    if (!line.ok) {
        std::fprintf(stderr, "plan: level %d: %s\n", def.level, line.error.c_str());
        return 1;
    }
    std::string lanes;
    // The reverse of trace's parsing: lanes 2, 2, 3 become "223". As both use 30-frame segments by
    // default, the digits and the touch frame can be passed to trace as --lanes and --wait.
    for (const int8_t l : line.plan.lanes) lanes += static_cast<char>('0' + l);
    // Every end other than a landing prints as "missed", a break-up included. The reader expects
    // this one line, so keep other output off stdout.
    std::printf("plan touch=%d segment=%d stages=%d end=%s lanes=%s\n", line.plan.touchFrame, line.plan.segmentFrames,
                line.outcome.stagesAtPad, line.outcome.end == RunEnd::Landed ? "landed" : "missed", lanes.c_str());
    return 0;
}

int RunLevelCommand(int argc, const char* const* argv, const std::string& assetRoot) {
    // Without this, argv[0] would be read from an empty list. -1 lies apart from the 0, 1 and 2
    // the handlers return themselves, so a caller can go on to try other commands.
    if (argc < 1) return -1;
    const std::string_view command = argv[0];
    if (command == "check-levels") return CheckLevelsCommand(argc, argv, assetRoot);
    if (command == "replay") return ReplayArgsCommand(argc, argv, assetRoot);
    if (command == "soak") return SoakCommand(argc, argv, assetRoot);
    if (command == "trace") return TraceCommand(argc, argv, assetRoot);
    if (command == "plan") return PlanCommand(argc, argv, assetRoot);
    return -1;
}

}  // namespace apogee::tools
