#pragma once
// The UI's pictograms as signed distance functions over the square [-1, 1] x [-1, 1] (y up,
// negative inside), so the atlas can bake them as distance fields that stay sharp at any size.

#include "engine/math.h"
#include "engine/ui/ui_sprite.h"

namespace apogee {

// Distance from the icon's outline in square units; +1 everywhere for UiIcon::None.
float IconDistance(UiIcon icon, Vec2 p);

}  // namespace apogee
