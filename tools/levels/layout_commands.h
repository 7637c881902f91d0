#pragma once
// The layout tools' commands of apogee_levels: each parses its own options (argv[0] is the
// command's name) and returns the process's exit status.

#include <string>

namespace apogee::tools {

// Composes, checks and writes a level layout (level_generator.h).
int GenerateCommand(int argc, const char* const* argv, const std::string& assetRoot);
// Prints the assets' layouts one a line; 1 when two share a sequence of pieces.
int DescribeCommand(int argc, const char* const* argv, const std::string& assetRoot);

}  // namespace apogee::tools
