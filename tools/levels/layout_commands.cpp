// `generate` and `describe`: the layout generator and the layouts' one-line descriptions.
#include "levels/layout_commands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/command_line.h"
#include "levels/level_generator.h"

namespace apogee::tools {
namespace {

// The layouts of an assets folder's Levels/ (LevelN.json), by N; false with the reason.
bool ReadLayouts(const std::string& assetRoot, std::map<int, LevelLayout>& out, std::string& error) {
    // One bad layout file fails the whole read, with its path put before the reason; files whose
    // names do not match are passed over.
    const std::filesystem::path folder = std::filesystem::path(assetRoot) / "Levels";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        int n = 0;
        char tail[8] = {};
        // Both conversions must succeed: Level3.json gives 3 and "json", while Level3.json.bak
        // gives the tail "json.ba" and is skipped. The width 7 leaves room for the terminator in
        // tail.
        if (std::sscanf(name.c_str(), "Level%d.%7s", &n, tail) != 2 || std::string(tail) != "json") continue;
        std::ifstream file(entry.path());
        // With exceptions turned off, text that does not parse comes back as a discarded value,
        // tested below.
        const nlohmann::json level = nlohmann::json::parse(file, nullptr, false);
        LevelLayout layout;
        if (level.is_discarded() || !ReadLayout(level, layout, error)) {
            error = entry.path().string() + ": " + (level.is_discarded() ? "not JSON" : error);
            return false;
        }
        out[n] = layout;
    }
    // A folder that cannot be opened sets ec and gives an end iterator, so the loop body never
    // runs and the reason is reported here.
    if (ec) {
        error = "cannot read " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

// Parses the options into a GenerateDef, collects the piece sequences already in use, lets
// GenerateLevel search, then writes the JSON and a one-line summary. Returns 1 when reading,
// generating or writing fails.
int GenerateCommand(int argc, const char* const* argv, const std::string& assetRoot) {
    GenerateDef def;
    def.assetRoot = assetRoot;
    int seed = 1;
    std::string out;
    CommandLine cl("generate",
                   "Composes a level layout from the course's pieces for a stack count and a target difficulty, "
                   "checks each candidate with the real game and writes the kept one as level JSON. The same "
                   "options give the same file.");
    cl.Int("--seed", "N", &seed, 0, INT32_MAX, "the generator's seed (default 1)");
    cl.Int("--target", "D", &def.target, 0, 100, "percent of random runs that should break up (default 60)");
    cl.Int("--stages", "K", &def.stages, 0, 10, "the stack the planet asks for (default from the target)");
    cl.Int("--tries", "N", &def.tries, 1, 200, "candidates checked at most (default 16)");
    cl.Int("--tolerance", "D", &def.tolerance, 0, 100, "points from the target that end the search (default 8)");
    cl.Int("--random", "N", &def.randomRuns, 1, 1000, "random-steering runs per candidate (default 32)");
    cl.Flag("--verbose", &def.verbose, "print each candidate's check");
    cl.Text("--name", "NAME", &def.name, "the layout's name (default Level11)");
    cl.Text("--out", "FILE", &out, "where to write the layout (default: print it)");
    cl.Text("--assets", "DIR", &def.assetRoot, "the assets folder (default the game's)");
    if (const auto r = cl.Parse(argc, argv); r != CommandLine::Result::Run) return CommandLine::ExitCode(r);
    // The option's range starts at 0, so the cast to unsigned keeps the value.
    def.seed = static_cast<uint32_t>(seed);
    // No two layouts share a sequence of pieces: the folder's own are taken (but the one replaced).
    std::map<int, LevelLayout> layouts;
    std::string error;
    // Read only after parsing, so that --assets decides which folder's layouts count as taken.
    if (!ReadLayouts(def.assetRoot, layouts, error)) {
        std::fprintf(stderr, "generate: %s\n", error.c_str());
        return 1;
    }
    // The layout being replaced is told by the name it holds, not by its file number: with the
    // name Level11, a layout named Level11 does not block its own sequence.
    for (const auto& [n, layout] : layouts)
        if (layout.name != def.name) def.avoid.insert(PieceSequence(layout));
    const GenerateResult r = GenerateLevel(def);
    if (!r.ok) {
        std::fprintf(stderr, "generate: %s\n", r.error.c_str());
        return 1;
    }
    const std::string text = PrettyJson(LayoutJson(r.layout));
    // Without --out the JSON goes to stdout and the summary below to stderr, so redirected output
    // holds the layout alone.
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
    } else {
        // Opened only after a layout was found, so a failed search leaves an existing file
        // untouched.
        std::ofstream file(out, std::ios::trunc);
        file << text;
        // A failed open leaves the stream in a failed state and the write does nothing, so this
        // one test covers both.
        if (!file) {
            std::fprintf(stderr, "generate: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    std::fprintf(out.empty() ? stderr : stdout,
                 "%s: %d stages to land, %d pick-ups, %d%% of random runs break up, the best line %d stages "
                 "(%d candidates); %s\n",
                 r.layout.name.c_str(), r.layout.stages, PickupCount(r.layout), r.failPercent, r.bestStages, r.tried,
                 r.description.c_str());
    return 0;
}

// Prints the table on stdout and the clashes on stderr, so the table can be redirected by itself.
// A folder that cannot be read also returns 1, before any row is printed.
int DescribeCommand(int argc, const char* const* argv, const std::string& assetRoot) {
    std::string root = assetRoot;
    CommandLine cl("describe",
                   "Prints each level layout of the assets folder in one line: its stack, pick-ups, sequence of "
                   "pieces and what it asks. Exit status 1 when two layouts share a sequence of pieces.");
    cl.Text("--assets", "DIR", &root, "the assets folder (default the game's)");
    if (const auto r = cl.Parse(argc, argv); r != CommandLine::Result::Run) return CommandLine::ExitCode(r);
    std::map<int, LevelLayout> layouts;
    std::string error;
    if (!ReadLayouts(root, layouts, error)) {
        std::fprintf(stderr, "describe: %s\n", error.c_str());
        return 1;
    }
    // Maps each sequence to the lowest layout number that has it, since the layouts are walked in
    // ascending order.
    std::map<std::string, int> seen;
    int shared = 0;
    std::puts("| layout | stages to land | pick-ups | pieces | what it asks |\n|---|---|---|---|---|");
    for (const auto& [n, layout] : layouts) {
        const std::string sequence = PieceSequence(layout);
        std::printf("| %d | %d | %d | %s | %s |\n", n, layout.stages, PickupCount(layout), sequence.c_str(),
                    DescribeLayout(layout).c_str());
        // Looked up before this layout is added, or each one would clash with itself.
        if (const auto it = seen.find(sequence); it != seen.end()) {
            std::fprintf(stderr, "describe: layouts %d and %d share the sequence of pieces %s\n", it->second, n,
                         sequence.c_str());
            ++shared;
        }
        // emplace keeps an entry that is already there, so later clashes name the first holder: if
        // 2, 5 and 9 share a sequence, the messages pair 2 with 5 and 2 with 9.
        seen.emplace(sequence, n);
    }
    // The number of clashes is reduced to 0 or 1 for the exit status.
    return shared ? 1 : 0;
}

}  // namespace apogee::tools
