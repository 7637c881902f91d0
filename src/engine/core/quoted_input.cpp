/*
 * Turns arbitrary bytes into a bounded, printable piece of a message. Both public quoting
 * functions run AppendShown, which walks the text from the front, asks Utf8CharLength how many
 * bytes belong together, and copies, escapes or stops. Its result tells the caller whether to add
 * the dots. No state survives a call.
 */
#include "engine/core/quoted_input.h"

#include <cstdio>

namespace apogee {
namespace {

void AppendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    // An escape such as \x1b takes four characters and a terminator, so eight bytes are enough.
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

// Appends the shown part of `text`; true when all of it was shown. Inside quotes, a quote or a
// backslash of the text gets a backslash before it.
bool AppendShown(std::string& out, std::string_view text, size_t maxBytes, bool quoted) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = Utf8CharLength(text, i);
        // A byte that starts no well-formed character is consumed alone, so the walk still
        // advances and tries again at the next byte.
        const size_t taken = length == 0 ? 1 : length;
        // The limit is tested before anything is appended: with maxBytes 4, "abc" and a two-byte
        // character stop after c, since 3 + 2 > 4.
        if (i + taken > maxBytes) return false;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (length == 0 || byte < 0x20 || byte == 0x7f) {
            AppendEscape(out, byte);
        } else {
            if (quoted && (byte == '"' || byte == '\\')) out += '\\';
            out.append(text.substr(i, length));
        }
        i += taken;
    }
    return true;
}

}  // namespace

size_t Utf8CharLength(std::string_view text, size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) return 1;
    size_t length = 0;
    // Bounds for the second byte only. The narrower ones below shut out overlong forms (E0, F0),
    // surrogates (ED) and values above U+10FFFF (F4).
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A character cut off by the end of the text counts as malformed, which also keeps the reads
    // below in bounds.
    if (text.size() - i < length) return 0;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    if (b1 < lo || b1 > hi) return 0;
    for (size_t k = 2; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if (b < 0x80 || b > 0xBF) return 0;
    }
    return length;
}

std::string QuoteInput(std::string_view text, size_t maxBytes) {
    std::string out = "\"";
    const bool whole = AppendShown(out, text, maxBytes, true);
    if (whole) return out + "\"";
    return out + "...\"";
}

std::string ShortInput(std::string_view text, size_t maxBytes) {
    std::string out;
    if (!AppendShown(out, text, maxBytes, false)) out += "...";
    return out;
}

}  // namespace apogee
