/*
 * Defines pictograms as signed distance functions: for a point in the unit square, a shape returns
 * its distance to the outline, negative inside. Primitives are joined with Union and cut with
 * Subtract into one function per icon; IconDistance picks the function, and BakeIconSdf samples it
 * at pixel centres into bytes. No state is kept between calls.
 */
#include "engine/ui/ui_icons.h"

#include <algorithm>
#include <cmath>

namespace apogee {
namespace {

float Dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

float Circle(Vec2 p, Vec2 c, float r) { return (p - c).Length() - r; }

float Ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::abs((p - c).Length() - r) - halfWidth; }

// Box centred at c with half extents h, corners rounded by r.
float Box(Vec2 p, Vec2 c, Vec2 h, float r = 0) {
    // The half extents include the rounding, so r must not exceed the smaller one. At the centre
    // of Coin's mark, h = (0.05, 0.16) and r = 0.02 give d = (-0.03, -0.14) and a result of -0.03
    // - 0.02 = -0.05, the distance to the nearest side.
    const Vec2 d{std::abs(p.x - c.x) - h.x + r, std::abs(p.y - c.y) - h.y + r};
    const Vec2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return outside.Length() + std::min(std::max(d.x, d.y), 0.0f) - r;
}

// A stroke from a to b, `r` thick on each side, with round caps.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    // Clamping t to the ends makes the round caps. a and b must differ, or this divides zero by
    // zero.
    const float t = Clamp01(Dot2(pa, ba) / Dot2(ba, ba));
    return (pa - ba * t).Length() - r;
}

float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const Vec2 q0 = v0 - e0 * Clamp01(Dot2(v0, e0) / Dot2(e0, e0));
    const Vec2 q1 = v1 - e1 * Clamp01(Dot2(v1, e1) / Dot2(e1, e1));
    const Vec2 q2 = v2 - e2 * Clamp01(Dot2(v2, e2) / Dot2(e2, e2));
    // Flips the inside test to match the winding, so corners may be given in either order.
    const float s = Cross2(e0, e2) < 0 ? -1.0f : 1.0f;
    const float d = std::min({Dot2(q0, q0), Dot2(q1, q1), Dot2(q2, q2)});
    const float inside = std::min({s * Cross2(v0, e0), s * Cross2(v1, e1), s * Cross2(v2, e2)});
    return std::sqrt(d) * (inside > 0 ? -1.0f : 1.0f);
}

Vec2 Rotate(Vec2 p, Vec2 c, float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    const Vec2 d = p - c;
    return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float cut) { return std::max(a, -cut); }

constexpr Vec2 kCenter{0.5f, 0.5f};

float Gear(Vec2 p) {
    float d = Circle(p, kCenter, 0.30f);
    for (int i = 0; i < 8; ++i) {
        // The point is turned instead of the tooth, 45 degrees a step, so one box at the top
        // serves for all eight. The box starts at y = 0.74 and the disc ends at 0.80, so they
        // overlap without a seam.
        const Vec2 q = Rotate(p, kCenter, -static_cast<float>(i) * kPi / 4.0f);
        d = Union(d, Box(q, {0.5f, 0.82f}, {0.07f, 0.08f}, 0.02f));
    }
    return Subtract(d, Circle(p, kCenter, 0.13f));
}

float Bug(Vec2 p) {
    float d = Box(p, {0.5f, 0.42f}, {0.17f, 0.24f}, 0.17f);  // body
    d = Union(d, Circle(p, {0.5f, 0.72f}, 0.11f));           // head
    for (const float y : {0.30f, 0.44f, 0.58f}) {
        d = Union(d, Segment(p, {0.36f, y}, {0.16f, y - 0.06f}, 0.03f));
        d = Union(d, Segment(p, {0.64f, y}, {0.84f, y - 0.06f}, 0.03f));
    }
    d = Union(d, Segment(p, {0.45f, 0.80f}, {0.36f, 0.92f}, 0.025f));
    d = Union(d, Segment(p, {0.55f, 0.80f}, {0.64f, 0.92f}, 0.025f));
    return Subtract(d, Segment(p, {0.5f, 0.22f}, {0.5f, 0.58f}, 0.015f));  // wing split
}

float Sound(Vec2 p) {
    float d = Box(p, {0.24f, 0.5f}, {0.08f, 0.11f}, 0.02f);
    d = Union(d, Triangle(p, {0.22f, 0.5f}, {0.50f, 0.80f}, {0.50f, 0.20f}));
    // Two waves on the right of the speaker.
    const float waves = Union(Ring(p, {0.5f, 0.5f}, 0.16f, 0.035f), Ring(p, {0.5f, 0.5f}, 0.30f, 0.035f));
    // A wedge opening 45 degrees up and down from the centre. It runs to x = 1.1, past the outer
    // wave's edge at 0.835, so only its slanted sides cut the rings; the max below keeps what lies
    // in both.
    const float rightSide = Triangle(p, {0.5f, 0.5f}, {1.1f, 1.1f}, {1.1f, -0.1f});
    return Union(d, std::max(waves, rightSide));
}

float Vibration(Vec2 p) {
    float d = Subtract(Box(p, kCenter, {0.15f, 0.30f}, 0.05f), Box(p, {0.5f, 0.52f}, {0.10f, 0.22f}, 0.02f));
    for (const float side : {-1.0f, 1.0f}) {
        const float x0 = 0.5f + side * 0.23f, x1 = 0.5f + side * 0.31f;
        d = Union(d, Segment(p, {x0, 0.32f}, {x1, 0.41f}, 0.025f));
        d = Union(d, Segment(p, {x1, 0.41f}, {x0, 0.50f}, 0.025f));
        d = Union(d, Segment(p, {x0, 0.50f}, {x1, 0.59f}, 0.025f));
        d = Union(d, Segment(p, {x1, 0.59f}, {x0, 0.68f}, 0.025f));
    }
    return d;
}

float Coin(Vec2 p) {
    const float disc = Circle(p, kCenter, 0.42f);
    const float rim = Ring(p, kCenter, 0.32f, 0.03f);
    const float mark = Box(p, kCenter, {0.05f, 0.16f}, 0.02f);
    return Subtract(disc, Union(rim, mark));
}

float Play(Vec2 p) { return Triangle(p, {0.30f, 0.18f}, {0.30f, 0.82f}, {0.82f, 0.5f}) - 0.02f; }

float Retry(Vec2 p) {
    // Three quarters of a ring, open at the top right, with an arrow head at its end.
    const float ring = Ring(p, kCenter, 0.28f, 0.06f);
    const float gap = Triangle(p, kCenter, {0.5f, 1.2f}, {1.2f, 1.2f});
    const float arrow = Triangle(p, {0.38f, 0.90f}, {0.62f, 0.78f}, {0.40f, 0.64f});
    // The arrow joins after the cut: its corner at (0.62, 0.78) lies inside the gap and would be
    // lost if the gap were cut last.
    return Union(Subtract(ring, gap), arrow);
}

float Next(Vec2 p) {
    const float head = Triangle(p, {0.22f, 0.20f}, {0.22f, 0.80f}, {0.64f, 0.50f}) - 0.02f;
    return Union(head, Box(p, {0.72f, 0.5f}, {0.06f, 0.30f}, 0.02f));
}

}  // namespace

float IconDistance(UiIcon icon, Vec2 p) {
    switch (icon) {
        case UiIcon::Gear:
            return Gear(p);
        case UiIcon::Bug:
            return Bug(p);
        case UiIcon::Sound:
            return Sound(p);
        case UiIcon::Vibration:
            return Vibration(p);
        case UiIcon::Coin:
            return Coin(p);
        case UiIcon::Play:
            return Play(p);
        case UiIcon::Retry:
            return Retry(p);
        case UiIcon::Next:
            return Next(p);
        case UiIcon::None:
            break;
    }
    // At size 64 and spread 8 this bakes to 0, as 128 - 64 x 16 is far below zero.
    return 1.0f;  // nothing inside
}

void BakeIconSdf(UiIcon icon, int size, float spreadPixels, std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    if (size <= 0) return;
    const float spread = spreadPixels > 0 ? spreadPixels : 1.0f;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            // Samples pixel centres and flips y for top-down rows: at size 4 the first pixel is
            // (0.125, 0.875).
            const Vec2 p{(static_cast<float>(col) + 0.5f) / static_cast<float>(size),
                         1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(size)};
            const float pixels = IconDistance(icon, p) * static_cast<float>(size);
            // With a spread of 8, one pixel of distance is 16 steps: 4 pixels inside gives 192,
            // and 8 inside gives 256, clamped to 255. The clamp must precede the cast, since
            // converting an out-of-range float to uint8_t is undefined.
            const float v = 128.0f - pixels * (128.0f / spread);
            out[static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(col)] =
                static_cast<uint8_t>(Clamp(v, 0.0f, 255.0f));
        }
}

}  // namespace apogee
