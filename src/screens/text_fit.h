#pragma once
// FitTextToWidth: a one-line text at its scene size, or smaller when that would run past `width`
// (canvas units), so a long number never spills out of its plate or wraps.

#include "engine/ui/ui_text.h"

namespace apogee {

// `baseSize` is the size the scene gave the text; returns the size used.
inline float FitTextToWidth(UiText& text, float baseSize, float width) {
    text.SetWrap(false);
    text.SetFontSize(baseSize);
    const float natural = text.PreferredSize().x;
    if (natural > width && natural > 0) text.SetFontSize(baseSize * width / natural);
    return text.FontSize();
}

}  // namespace apogee
