#pragma once
// Layers: the project's table of layer names, so scene files and game code say "MinRocket"
// instead of a number and build the masks of overlap queries from names. The table is fixed
// at compile time (layers are a project setting, not content): 32 layers, some of them named.
//
//   const uint32_t items = Layers::GetMask({"MinRocket"});
//   {"name": "MiniRocket", "layer": "MinRocket", ...}          // an object's layer in a file
//   {"type": "CharacterControl", "itemsLayer": ["MinRocket"]}  // a mask field (LayerMaskCodec)

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/scenes/field_codecs.h"

namespace apogee {

class Layers {
public:
    static constexpr int kCount = 32;

    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int MinRocket = 8;  // the pick-ups' colliders, found by the rocket's search

    // The layer called `name` (exact, case-sensitive), or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of `layer`, or "" when it is unnamed or outside 0..31.
    static std::string_view LayerToName(int layer);
    // The mask of the named layers; a name that no layer has adds nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // "Default, TransparentFX, ...": the named layers in index order, for messages.
    static std::string KnownNames();
};

// An object's layer in a file: a number 0..31 or a layer name.
struct LayerCodec : PlainCopy<int> {
    bool Read(const Json& j, int& out, FieldReader& r) const;
};

// A layer mask field: a layer name ("MinRocket"), a list of names (["Default", "MinRocket"]),
// or the mask's bits as a non-negative integer.
struct LayerMaskCodec : PlainCopy<uint32_t> {
    bool Read(const Json& j, uint32_t& out, FieldReader& r) const;
};

}  // namespace apogee
