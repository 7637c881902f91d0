#pragma once
// Quoting what a file, a command line or a player supplied inside a log or error line. Input may
// be megabytes long, hold newlines or not be UTF-8 at all; a message must stay one short,
// readable line whatever it quotes. So the text is cut to a prefix (never inside a UTF-8
// character, "..." marks the cut, as the scene loader's value texts do), and control characters
// and bytes that are not UTF-8 are shown as escapes:
//   QuoteInput("fast")          -> "fast"
//   QuoteInput(10 MB of 'x')    -> "xxxx(64 of them)..."
//   QuoteInput("a\nb\xff")      -> "a\nb\xff"

#include <cstddef>
#include <string>
#include <string_view>

namespace apogee {

// Bytes of the input shown at most; escapes count as the bytes they stand for.
inline constexpr size_t kQuotedInputBytes = 64;

// The text in double quotes, cut and escaped as above.
std::string QuoteInput(std::string_view text, size_t maxBytes = kQuotedInputBytes);
// The same without the quotes (and so without escaping quotes in the text).
std::string ShortInput(std::string_view text, size_t maxBytes = kQuotedInputBytes);

// Length of the well-formed UTF-8 character at text[i] (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when none starts there. i < text.size().
size_t Utf8CharLength(std::string_view text, size_t i);

}  // namespace apogee
