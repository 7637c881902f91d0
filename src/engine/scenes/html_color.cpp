/*
 * Converts between colour text and float channels from 0 to 1. Text starting with '#' goes
 * straight to the hex parser; other text is lowercased and looked up in a table whose hex strings
 * pass through the same parser. Formatting clamps each channel and rounds it to a byte.
 */
#include "engine/scenes/html_color.h"

#include <cctype>
#include <cmath>

namespace apogee {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    const char* hex;
};
// Names here must be lower case, since the lookup lowercases only the input.
constexpr NamedColor kNames[] = {
    {"red", "FF0000"},    {"cyan", "00FFFF"},   {"blue", "0000FF"},    {"darkblue", "0000A0"}, {"lightblue", "ADD8E6"},
    {"purple", "800080"}, {"yellow", "FFFF00"}, {"lime", "00FF00"},    {"fuchsia", "FF00FF"},  {"white", "FFFFFF"},
    {"silver", "C0C0C0"}, {"grey", "808080"},   {"gray", "808080"},    {"black", "000000"},    {"orange", "FFA500"},
    {"brown", "A52A2A"},  {"maroon", "800000"}, {"green", "008000"},   {"olive", "808000"},    {"navy", "000080"},
    {"teal", "008080"},   {"aqua", "00FFFF"},   {"magenta", "FF00FF"},
};

bool ParseHex(std::string_view hex, Color& out) {
    const size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int v[8];
    // All digits are checked before out is written, so a bad one leaves the caller's colour alone.
    for (size_t i = 0; i < n; ++i)
        if ((v[i] = HexDigit(hex[i])) < 0) return false;
    // Alpha stays 1 when three or six digits leave the fourth channel out.
    float ch[4] = {1, 1, 1, 1};
    if (n <= 4) {
        // Times 17 repeats the digit: 'A' is 10, and 10 * 17 = 170 = 0xAA.
        for (size_t i = 0; i < n; ++i) ch[i] = static_cast<float>(v[i] * 17) / 255.0f;
    } else {
        for (size_t i = 0; i < n / 2; ++i) ch[i] = static_cast<float>(v[2 * i] * 16 + v[2 * i + 1]) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

std::string Hex(float channel) {
    static const char* digits = "0123456789ABCDEF";
    // Clamping keeps both digit indices within 0 to 15. A channel of 0.5 gives 127.5, which rounds
    // to 128 and prints as "80".
    const int b = static_cast<int>(std::lround(Clamp01(channel) * 255.0f));
    return {digits[b >> 4], digits[b & 15]};
}

}  // namespace

bool TryParseHtmlColor(std::string_view text, Color& out) {
    if (text.empty()) return false;
    if (text[0] == '#') return ParseHex(text.substr(1), out);
    std::string lower(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& n : kNames)
        if (n.name == lower) return ParseHex(n.hex, out);
    return false;
}

std::string ToHtmlStringRGB(Color c) { return Hex(c.r) + Hex(c.g) + Hex(c.b); }

std::string ToHtmlStringRGBA(Color c) { return ToHtmlStringRGB(c) + Hex(c.a); }

}  // namespace apogee
