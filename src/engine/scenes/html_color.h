#pragma once
// HTML colour text: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and the common colour names.

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace apogee {

// False (and `out` unchanged) when the text is not a colour.
bool TryParseHtmlColor(std::string_view text, Color& out);
// "RRGGBB" / "RRGGBBAA" in upper case, without '#', channels rounded to bytes.
std::string ToHtmlStringRGB(Color c);
std::string ToHtmlStringRGBA(Color c);

}  // namespace apogee
