#pragma once
// The procedural meshes of the game, generated once on first use and shared by every renderer.
//
// Sizes (scale them with the transform):
//   Box, RoundedBox      1 x 1 x 1, centred
//   Sphere               diameter 1, centred
//   Cylinder, Cone       diameter 1, height 1, centred (the cone's tip up)
//   Capsule              diameter 1, height 2, centred
//   Torus                ring radius 0.4, tube radius 0.1, lying in the xz plane
//   Ring                 flat washer, outer diameter 1, inner 0.7, height 0.1
//   Gear                 outer diameter 1, 12 teeth, 0.2 thick, lying in the xz plane
//   Plane                1 x 1 in the xz plane, facing up
//   Quad                 1 x 1 in the xy plane, facing -z (towards a camera looking along +z)
// Rocket parts stand on their origin (the bottom of the part) and stack 0.8 apart:
//   RocketStage          diameter 1, height 0.8; sub-mesh 0 body, 1 trim bands and window
//   RocketBottom         a stage with an engine bell below and four fins; 0 body, 1 fins/trim
//   NoseCone             rounded cone, height 0.8; 0 body, 1 the face patch (UV 0..1, facing -z)
//   MiniRocket           a small whole rocket 0.7 high; 0 body, 1 nose, fins and trim

#include <memory>

#include "engine/render/mesh.h"

namespace apogee {

enum class PrimitiveType {
    Box,
    RoundedBox,
    Sphere,
    Cylinder,
    Cone,
    Capsule,
    Torus,
    Ring,
    Gear,
    Plane,
    Quad,
    RocketStage,
    RocketBottom,
    NoseCone,
    MiniRocket,
};
inline constexpr int kPrimitiveTypeCount = 15;

const char* PrimitiveName(PrimitiveType type);

class Primitives {
public:
    // The shared mesh of `type`, built the first time it is asked for.
    static std::shared_ptr<Mesh> Get(PrimitiveType type);
    // A fresh mesh of `type` (not shared).
    static std::shared_ptr<Mesh> Generate(PrimitiveType type);
};

}  // namespace apogee
