#pragma once
// RunProgram: runs a shell command line with both its output streams captured in a file of the
// test's folder, for tests that start the real programs and read what they print.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/temp_folder.h"

namespace apogee::test {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
};

inline ProgramRun RunProgram(const TempFolder& folder, const std::string& commandLine) {
    const std::string output = folder / "output.txt";
    const std::string command = commandLine + " >'" + output + "' 2>&1";
    ProgramRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

}  // namespace apogee::test
