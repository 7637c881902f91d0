#pragma once
// The built-in pictograms as signed distance fields, so the renderer draws them crisp at any
// size without image files: bake each icon once into an 8-bit SDF texture (BakeIconSdf) and
// draw Icon sprites as quads sampling it (alpha = smoothstep around 128), tinted by the item
// colour. Icons fill the unit square (0..1, y up); draw them in the largest centred square
// of the item's rect.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_sprite.h"

namespace apogee {

// Distance from `p` (unit square coordinates) to the icon's outline: negative inside.
float IconDistance(UiIcon icon, Vec2 p);

// A size x size bitmap, rows top to bottom: 128 on the outline, rising to 255 inside and
// falling to 0 outside over `spreadPixels`.
void BakeIconSdf(UiIcon icon, int size, float spreadPixels, std::vector<uint8_t>& out);

}  // namespace apogee
