#pragma once
// CommandLine: the programs' small option parser. Each program lists its options once; the same
// list parses, prints --help and builds the usage line. Options take their value as the next
// argument or after '=' ("--frames 120", "--frames=120"). A bad option or value is reported in
// one line naming the option and the text, followed by the usage line; the caller exits with 2.
//
//   CommandLine cl("apogee_headless", "The game stepped at 60 Hz with no window.");
//   cl.Int("--frames", "N", &frames, 0, 10'000'000, "frames to step (default 600)");
//   switch (cl.Parse(argc, argv)) { case CommandLine::Result::Help: return 0; ... }

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace apogee {

class CommandLine {
public:
    enum class Result { Run, Help, Error };
    // Reads the option's text into the program's variable; false (with `error` set to the reason,
    // e.g. "expected WxH") refuses it.
    using Reader = std::function<bool(std::string_view text, std::string& error)>;

    CommandLine(std::string program, std::string summary);

    void Flag(std::string name, bool* out, std::string help);
    void Int(std::string name, std::string meta, int* out, int min, int max, std::string help);
    void Float(std::string name, std::string meta, float* out, float min, float max, std::string help);
    void Text(std::string name, std::string meta, std::string* out, std::string help);
    void Custom(std::string name, std::string meta, Reader read, std::string help);

    // Parses argv[1..argc). Help prints the help text to `out`; an error prints the reason and
    // the usage line to `err`.
    Result Parse(int argc, const char* const* argv, std::FILE* out = stdout, std::FILE* err = stderr);
    // Exit status for a result that stops the program: 0 after --help, 2 after an error.
    static int ExitCode(Result result) { return result == Result::Help ? 0 : 2; }

    std::string Usage() const;
    std::string HelpText() const;
    const std::string& LastError() const { return m_error; }

private:
    struct Option {
        std::string name;
        std::string meta;  // empty for a flag
        std::string help;
        bool* flag = nullptr;
        Reader read;
    };
    const Option* FindOption(std::string_view name) const;
    Result Fail(std::string message, std::FILE* err);

    std::string m_program;
    std::string m_summary;
    std::vector<Option> m_options;
    std::string m_error;
};

}  // namespace apogee
