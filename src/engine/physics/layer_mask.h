#pragma once
// Layer masks: bit n selects the objects on layer n (0..31), as GameObject::Layer() reports.

#include <cstdint>

namespace apogee {

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

constexpr bool MaskContains(uint32_t mask, int layer) { return (mask & LayerBit(layer)) != 0; }

}  // namespace apogee
