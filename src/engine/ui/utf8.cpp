/*
 * Turns UTF-8 bytes into code points one at a time: the lead byte gives the sequence length and
 * the smallest value allowed for it, and Utf8Length counts by decoding to the end.
 */
#include "engine/ui/utf8.h"

namespace apogee {

char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;  // a continuation byte or an invalid lead
        return kReplacementChar;
    }
    // The last byte needed is at pos + extra: for E2 82 alone, 0 + 2 >= 2, so it is cut short.
    if (pos + static_cast<size_t>(extra) >= text.size()) {
        ++pos;  // truncated sequence
        return kReplacementChar;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char c = byte(pos + static_cast<size_t>(i));
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return kReplacementChar;
        }
        // Each step adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;  // overlong form, out of range, or a surrogate
        return kReplacementChar;
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    // A malformed byte counts as one, so C0 80 has length 2.
    for (size_t pos = 0; pos < text.size(); ++n) DecodeUtf8(text, pos);
    return n;
}

}  // namespace apogee
