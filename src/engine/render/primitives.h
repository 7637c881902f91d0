#pragma once
// The engine's basic shapes as procedural meshes, generated once on first use and shared by every
// renderer (a game's own meshes go in the mesh library, mesh_library.h).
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
};
inline constexpr int kPrimitiveTypeCount = 11;

const char* PrimitiveName(PrimitiveType type);

class Primitives {
public:
    // The shared mesh of `type`, built the first time it is asked for.
    static std::shared_ptr<Mesh> Get(PrimitiveType type);
    // A fresh mesh of `type` (not shared).
    static std::shared_ptr<Mesh> Generate(PrimitiveType type);
};

}  // namespace apogee
