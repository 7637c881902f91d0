/*
 * Keeps the table of layer names and turns JSON values into layer indices or bit masks. Both
 * codecs send strings through ReadLayerName, which looks them up with NameToLayer and, on a miss,
 * fails with a message listing the known names. Numbers take a separate path: they are read as
 * 64-bit integers and range-checked before being narrowed. The table is constant, so nothing here
 * depends on call order.
 */
#include "engine/objects/layers.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/quoted_input.h"
#include "engine/physics/layer_mask.h"

namespace apogee {
namespace {

// Indexed by layer number. Slots that are not assigned, such as 3 and 5 to 7, stay empty, and an
// empty entry is what marks a layer as unnamed for the functions below.
constexpr std::array<std::string_view, Layers::kCount> kNames = [] {
    std::array<std::string_view, Layers::kCount> names{};
    names[Layers::Default] = "Default";
    names[Layers::TransparentFX] = "TransparentFX";
    names[Layers::IgnoreRaycast] = "Ignore Raycast";
    names[Layers::Water] = "Water";
    names[Layers::MinRocket] = "MinRocket";
    return names;
}();

// The caller must have checked that j is a string, because get_ref rejects any other type. On an
// unknown name out has already been set to -1 when this returns false.
bool ReadLayerName(const Json& j, int& out, FieldReader& r) {
    const std::string& name = j.get_ref<const std::string&>();
    out = Layers::NameToLayer(name);
    if (out >= 0) return true;
    return r.Fail("unknown layer " + QuoteInput(name) + " (known: " + Layers::KnownNames() + ")");
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed slot and return 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (kNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    return layer >= 0 && layer < kCount ? kNames[static_cast<size_t>(layer)] : std::string_view{};
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // An unknown name gives -1, which LayerBit turns into 0. For example, {"Default", "MinRocket"}
    // gives 1 | 256 = 257.
    for (std::string_view name : names) mask |= LayerBit(NameToLayer(name));
    return mask;
}

std::string Layers::KnownNames() {
    std::string text;
    for (std::string_view name : kNames) {
        if (name.empty()) continue;
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

bool LayerCodec::Read(const Json& j, int& out, FieldReader& r) const {
    if (j.is_string()) return ReadLayerName(j, out, r);
    if (!j.is_number()) return r.Fail("expected a layer number or name, got " + field_json::Describe(j));
    int64_t v = 0;
    if (!field_json::ReadInteger(j, v, r)) return false;
    // Checked while still 64 bits wide: 4294967304 narrowed to 32 bits would pass as layer 8.
    if (v < 0 || v >= Layers::kCount)
        return r.Fail("layer " + std::to_string(v) + " is out of range (0 to " + std::to_string(Layers::kCount - 1) +
                      ")");
    out = static_cast<int>(v);
    return true;
}

bool LayerMaskCodec::Read(const Json& j, uint32_t& out, FieldReader& r) const {
    if (j.is_string()) {
        int layer = 0;
        if (!ReadLayerName(j, layer, r)) return false;
        out = LayerBit(layer);
        return true;
    }
    if (j.is_array()) {
        // Collected in a local so that a bad entry halfway through the list leaves out unchanged.
        // An empty list is accepted and gives mask 0, which selects no layer.
        uint32_t mask = 0;
        for (size_t i = 0; i < j.size(); ++i) {
            FieldReader::Scope scope(r, i);
            if (!j[i].is_string()) return r.Fail("expected a layer name, got " + field_json::Describe(j[i]));
            int layer = 0;
            if (!ReadLayerName(j[i], layer, r)) return false;
            mask |= LayerBit(layer);
        }
        out = mask;
        return true;
    }
    if (!j.is_number())
        return r.Fail("expected a layer name, a list of layer names or a mask number, got " + field_json::Describe(j));
    int64_t v = 0;
    if (!field_json::ReadInteger(j, v, r)) return false;
    if (v < 0 || v > static_cast<int64_t>(UINT32_MAX))
        return r.Fail("mask " + std::to_string(v) + " is out of range (0 to 4294967295)");
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace apogee
