#pragma once
// Scene-wide look: fog, ambient light, the fallback sun, and blob shadows. One per engine, in the
// RenderWorld module; game code changes it at run time (the launch pushes the fog out).

#include "engine/core/math.h"

namespace apogee {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;  // linear fog: clear up to here...
    float fogEndDistance = 300;  // ...and fully fog-coloured from here on
    float fogDensity = 0.01f;    // exponential modes

    // Ambient light from above and from below, blended by the surface's facing.
    Color ambientSkyColor{0.66f, 0.7f, 0.8f, 1};
    Color ambientGroundColor{0.45f, 0.42f, 0.45f, 1};

    // The sun used when the scene has no enabled directional light: the direction light travels.
    Vec3 defaultLightDirection{-0.35f, -0.8f, 0.5f};
    Color defaultLightColor{1.0f, 0.97f, 0.92f, 1};

    // Soft round shadows on the ground plane under renderers that cast them.
    bool blobShadows = true;
    float shadowGroundHeight = 0;
    float shadowStrength = 0.4f;  // darkness right under an object resting on the ground
    float shadowFadeHeight = 6;   // no shadow from this height above the ground
    Color shadowColor{0.16f, 0.13f, 0.3f, 1};
};

}  // namespace apogee
