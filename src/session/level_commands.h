#pragma once
// The level tools as commands, shared by apogee_levels and the headless game
// (`apogee_headless check-levels ...`): each parses its own options (argv[0] is the command's
// name) and returns the process's exit status.

#include <string>

namespace apogee::tools {

// Runs the command named by argv[0] ("check-levels", "replay", "soak", "trace", "plan"); -1 when argv[0] names
// none of them.
int RunLevelCommand(int argc, const char* const* argv, const std::string& assetRoot);
// Proves every level (level_check.h); 0 when every rule holds, 1 when one fails, 2 on bad options.
int CheckLevelsCommand(int argc, const char* const* argv, const std::string& assetRoot);
// Plays N levels in a row with random steering and reports object counts and memory.
int SoakCommand(int argc, const char* const* argv, const std::string& assetRoot);
// Plans one level and prints the plan in one line (the autoplay bot reads it).
int PlanCommand(int argc, const char* const* argv, const std::string& assetRoot);
// Plays one level on a lane plan and prints the rocket's course.
int TraceCommand(int argc, const char* const* argv, const std::string& assetRoot);
// Plays a run record and prints its outcome and state hash.
int ReplayCommand(const std::string& path, const std::string& assetRoot, bool quiet);
// `replay FILE [--quiet]` as a command.
int ReplayArgsCommand(int argc, const char* const* argv, const std::string& assetRoot);

}  // namespace apogee::tools
