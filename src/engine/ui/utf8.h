#pragma once
// UTF-8 decoding for text layout. Malformed input never stops decoding: each bad byte reads as
// U+FFFD and decoding resumes at the next byte.

#include <cstddef>
#include <string_view>

namespace apogee {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at `pos` and moves `pos` past it. `pos` must be < size.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// Number of code points in `text`.
size_t Utf8Length(std::string_view text);

}  // namespace apogee
