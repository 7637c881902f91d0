// apogee_levels: the level tools as one program. `apogee_levels check-levels [options]` proves
// every level, `apogee_levels replay FILE` plays a run record and prints its outcome and state
// hash, `apogee_levels soak [options]` plays many levels in a row, `trace` shows where the rocket
// goes on a lane plan and `plan` prints the bot's plan of one level; the headless and window games
// offer these too (`apogee_headless check-levels ...`). Only this program has the designer's
// `generate` (a layout composed, checked and written as level JSON) and `describe` (each layout in
// one line).
#include <cstdio>
#include <string_view>

#include "engine/core/quoted_input.h"
#include "levels/layout_commands.h"
#include "session/level_commands.h"

int main(int argc, char** argv) {
    const char* usage =
        "usage: apogee_levels check-levels|replay FILE|soak|trace|plan|generate|describe [options] (each command "
        "answers --help)\n";
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == "generate") return apogee::tools::GenerateCommand(argc - 1, argv + 1, APOGEE_DEFAULT_ASSET_DIR);
    if (command == "describe") return apogee::tools::DescribeCommand(argc - 1, argv + 1, APOGEE_DEFAULT_ASSET_DIR);
    const int rc = apogee::tools::RunLevelCommand(argc - 1, argv + 1, APOGEE_DEFAULT_ASSET_DIR);
    if (rc < 0) {
        std::fprintf(stderr, "apogee_levels: unknown command %s\n%s", apogee::QuoteInput(argv[1]).c_str(), usage);
        return 2;
    }
    return rc;
}
