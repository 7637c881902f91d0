/*
 * Turns a program's argv into values written straight into the program's own variables.
 * Registering an option appends an entry to one ordered list: typed options wrap a checking reader
 * in a closure and go through Custom, while a flag stores a bare pointer. Parse walks the
 * arguments once, looks each up in that list and stops at the first problem. The usage and help
 * texts are built from the same list, so they match what is parsed. Targets are held as raw
 * pointers, so they must outlive Parse, and options must be registered before it.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/quoted_input.h"

namespace apogee {
namespace {

// A whole number in [min, max] with nothing after it.
bool ReadInt(std::string_view text, int min, int max, int& out, std::string& error) {
    // strtoll needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string s(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // refuse a good number.
    errno = 0;
    const long long v = s.empty() ? 0 : std::strtoll(s.c_str(), &end, 10);
    // Empty text is tested first because `end` is still null then. "12x" stops at the x, short of
    // the end, and is refused.
    if (s.empty() || end != s.c_str() + s.size() || errno == ERANGE || v < min || v > max) {
        error = "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        return false;
    }
    // The range was checked on the wider type, so this cast loses nothing. A refused text leaves
    // `out` as it was.
    out = static_cast<int>(v);
    return true;
}

bool ReadFloat(std::string_view text, float min, float max, float& out, std::string& error) {
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
    // strtod accepts "nan" and "inf", and NaN would slip past both range comparisons because each
    // is false for it, so isfinite is needed.
    if (s.empty() || end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v) || v < min || v > max) {
        char range[96];
        std::snprintf(range, sizeof(range), "expected a number from %g to %g", static_cast<double>(min),
                      static_cast<double>(max));
        error = range;
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

}  // namespace

CommandLine::CommandLine(std::string program, std::string summary)
    : m_program(std::move(program)), m_summary(std::move(summary)) {}

void CommandLine::Flag(std::string name, bool* out, std::string help) {
    // The non-null pointer is what marks the entry as a flag for Parse; the empty meta makes the
    // usage show the name alone.
    m_options.push_back({std::move(name), {}, std::move(help), out, {}});
}

void CommandLine::Int(std::string name, std::string meta, int* out, int min, int max, std::string help) {
    Custom(
        std::move(name), std::move(meta),
        [out, min, max](std::string_view text, std::string& error) { return ReadInt(text, min, max, *out, error); },
        std::move(help));
}

void CommandLine::Float(std::string name, std::string meta, float* out, float min, float max, std::string help) {
    Custom(
        std::move(name), std::move(meta),
        [out, min, max](std::string_view text, std::string& error) { return ReadFloat(text, min, max, *out, error); },
        std::move(help));
}

void CommandLine::Text(std::string name, std::string meta, std::string* out, std::string help) {
    Custom(
        std::move(name), std::move(meta),
        [out](std::string_view text, std::string& error) {
            // Reached with "--scene=" as well as with an empty argument.
            if (text.empty()) {
                error = "expected a non-empty value";
                return false;
            }
            *out = std::string(text);
            return true;
        },
        std::move(help));
}

void CommandLine::Custom(std::string name, std::string meta, Reader read, std::string help) {
    m_options.push_back({std::move(name), std::move(meta), std::move(help), nullptr, std::move(read)});
}

// Exact match only, no abbreviations; if a name was registered twice, the first entry wins.
const CommandLine::Option* CommandLine::FindOption(std::string_view name) const {
    for (const Option& o : m_options)
        if (o.name == name) return &o;
    return nullptr;
}

CommandLine::Result CommandLine::Fail(std::string message, std::FILE* err) {
    m_error = std::move(message);
    std::fprintf(err, "%s: %s\n%s\n", m_program.c_str(), m_error.c_str(), Usage().c_str());
    return Result::Error;
}

// Values are stored as they are read, so options ahead of a bad one have already changed their
// variables, and a repeated option keeps its last value.
CommandLine::Result CommandLine::Parse(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    m_error.clear();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(HelpText().c_str(), out);
            return Result::Help;
        }
        std::string_view name = arg;
        std::string_view inlineValue;
        bool hasInline = false;
        // Splits at the first '=' only: "--scene=a=b" gives the name --scene and the value "a=b".
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
            hasInline = true;
        }
        const Option* option = FindOption(name);
        if (!option) return Fail("unknown option " + QuoteInput(arg), err);
        if (option->flag) {
            if (hasInline) return Fail(option->name + " takes no value", err);
            *option->flag = true;
            continue;
        }
        std::string_view value;
        if (hasInline) {
            value = inlineValue;
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, so "--frames -5" reaches the
            // reader and fails on its range, and "--frames --help" is a bad value, not a help
            // request.
            value = argv[++i];
        } else {
            return Fail(option->name + " needs a value (" + option->meta + ")", err);
        }
        std::string reason;
        if (!option->read(value, reason)) return Fail(option->name + ": " + reason + ", got " + QuoteInput(value), err);
    }
    return Result::Run;
}

std::string CommandLine::Usage() const {
    std::string usage = "usage: " + m_program;
    for (const Option& o : m_options) usage += " [" + o.name + (o.meta.empty() ? "" : " " + o.meta) + "]";
    return usage;
}

std::string CommandLine::HelpText() const {
    std::string text = Usage() + "\n" + m_summary + "\n\noptions:\n";
    std::vector<std::string> heads;
    // --help is not in the option list, so the column width starts from its length.
    size_t width = std::string_view("--help").size();
    for (const Option& o : m_options) {
        heads.push_back(o.name + (o.meta.empty() ? "" : " " + o.meta));
        width = std::max(width, heads.back().size());
    }
    for (size_t i = 0; i < m_options.size(); ++i)
        text += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + m_options[i].help + "\n";
    // With "--frames N" (10 characters) as the longest head, --help gets 10 - 6 + 2 = 6 spaces and
    // both help texts start in the same column.
    text += "  --help" + std::string(width - 6 + 2, ' ') + "print this help and exit\n";
    return text;
}

}  // namespace apogee
