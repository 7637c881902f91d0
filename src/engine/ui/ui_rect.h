#pragma once
// UiRect: an axis-aligned rectangle of the UI, min corner bottom-left (y grows upwards), in
// whatever units its owner states (canvas units, screen pixels, texture coordinates).

#include <algorithm>

#include "engine/core/math.h"

namespace apogee {

struct UiRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

    constexpr UiRect() = default;
    constexpr UiRect(float x0, float y0, float x1, float y1) : xMin(x0), yMin(y0), xMax(x1), yMax(y1) {}
    static constexpr UiRect FromMinSize(Vec2 min, Vec2 size) { return {min.x, min.y, min.x + size.x, min.y + size.y}; }
    // The rect with corners a and b, whichever way round they are (a mirrored or flipped node).
    static constexpr UiRect Spanning(Vec2 a, Vec2 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    constexpr float Width() const { return xMax - xMin; }
    constexpr float Height() const { return yMax - yMin; }
    constexpr Vec2 Min() const { return {xMin, yMin}; }
    constexpr Vec2 Max() const { return {xMax, yMax}; }
    constexpr Vec2 Size() const { return {Width(), Height()}; }
    constexpr Vec2 Center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
    // Edges count as inside, so two rects that share an edge both take a touch on it.
    constexpr bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    constexpr bool IsEmpty() const { return xMax <= xMin || yMax <= yMin; }
    constexpr UiRect Scaled(float s) const { return {xMin * s, yMin * s, xMax * s, yMax * s}; }
    constexpr UiRect Offset(Vec2 d) const { return {xMin + d.x, yMin + d.y, xMax + d.x, yMax + d.y}; }
    constexpr UiRect Intersect(const UiRect& o) const {
        return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
    }
    constexpr bool operator==(const UiRect&) const = default;
};

}  // namespace apogee
