/*
 * Reads content files into memory under a size limit, and turns JSON text into a document or a
 * one-line message that gives the place of the fault. Parsing takes up to two passes: the first
 * builds the document without throwing, and only if it fails does a second one, with SyntaxProbe
 * as its handler, find where and why. The probe's text then goes through Reason and CutLastRead,
 * which drop the library's prefix and shorten the quoted input.
 */
#include "engine/scenes/json_text.h"

#include <sys/stat.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/quoted_input.h"

namespace apogee {
namespace {

// A SAX handler that builds nothing and keeps the first syntax error, for the message.
class SyntaxProbe {
public:
    using Json = nlohmann::json;
    // True tells the parser to go on, so valid values pass by unstored until a fault is met.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t position, const std::string&, const Json::exception& ex) {
        m_failed = true;
        m_position = position;
        m_reason = ex.what();
        // False ends the parse, so a later fault cannot replace the first one.
        return false;
    }

    bool m_failed = false;
    std::size_t m_position = 0;
    std::string m_reason;
};

// The token the library quotes ("last read: '...'") may be a whole unterminated string of the
// file, megabytes long: the message keeps a short prefix of it.
std::string CutLastRead(const std::string& reason) {
    static constexpr std::string_view kLastRead = "last read: '";
    const size_t at = reason.find(kLastRead);
    if (at == std::string::npos) return ShortInput(reason, 200);
    const size_t start = at + kLastRead.size();
    // Searched from the end, because the token may itself contain quote characters. If nothing
    // closes the token, this finds its opening quote, end is below start, and the whole text is
    // cut to 200 instead.
    const size_t end = reason.rfind('\'');
    if (end == std::string::npos || end < start) return ShortInput(reason, 200);
    return reason.substr(0, start) + ShortInput(std::string_view(reason).substr(start, end - start)) +
           reason.substr(end);
}

// The library's text reads "[json.exception.parse_error.101] parse error at line 1, column 2:
// syntax error while parsing value - ..."; keep what follows the position.
std::string Reason(const std::string& what) {
    // Looking for ": " only after "column " skips the position. Text without a position loses just
    // its "[...] " prefix, and text without that is kept whole.
    const size_t column = what.find("column ");
    const size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    if (colon != std::string::npos) return CutLastRead(what.substr(colon + 2));
    const size_t bracket = what.find("] ");
    return CutLastRead(bracket == std::string::npos ? what : what.substr(bracket + 2));
}

}  // namespace

// On failure `out` is empty and `problem` is written only if the file could be opened, which is
// how callers tell a missing file from a refused one.
bool ReadTextFile(const std::string& path, std::string& out, std::string* problem) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st {};
    std::string why;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "is not a regular file";
    } else if (st.st_size > kMaxContentFileBytes) {
        why = "is " + std::to_string(st.st_size) + " bytes, more than the " +
              std::to_string(kMaxContentFileBytes / (1024LL * 1024)) + " MiB a content file may take";
    } else {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            out.append(buffer, n);
            // The size checked above was taken before reading and the file may grow meanwhile, so
            // the limit is checked again after each block. Exactly 16777216 bytes still pass.
            if (out.size() > static_cast<size_t>(kMaxContentFileBytes)) {
                why = "grew past the " + std::to_string(kMaxContentFileBytes / (1024LL * 1024)) +
                      " MiB a content file may take";
                break;
            }
        }
        // fread returns 0 both at the end of the file and on an error; only ferror tells them
        // apart.
        if (why.empty() && std::ferror(f)) why = "cannot be read";
    }
    std::fclose(f);
    if (why.empty()) return true;
    out.clear();
    if (problem) *problem = why;
    return false;
}

// A file that is there but cannot be opened for reading counts as absent.
bool FileExists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    // The last argument turns exceptions off: malformed text gives a discarded value instead.
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!out.is_discarded()) return true;
    SyntaxProbe probe;
    nlohmann::json::sax_parse(text.begin(), text.end(), &probe);
    // The position counts characters read, the offending one included.
    const size_t end = std::min(probe.m_position, text.size());
    size_t line = 1, column = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    // Column 0 means empty text or a newline as the last character read.
    if (column == 0) column = 1;
    error = "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
            (probe.m_failed ? Reason(probe.m_reason) : "unreadable text");
    // Replaces the discarded value with a plain null.
    out = nullptr;
    return false;
}

}  // namespace apogee
