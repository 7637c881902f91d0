/*
 * Describes each UI pictogram as a formula: for a point in the icon's square it gives a signed
 * distance to the outline. IconDistance picks the icon's function, which builds its picture from
 * TexturePainter primitives and Convex polygons, joined with Union and carved with Cut. Nothing is
 * stored between calls, so points may be asked for in any order.
 */
#include "engine/render/ui_icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/render/texture_painter.h"

namespace apogee {
namespace {

using P = TexturePainter;

float Union(float a, float b) { return std::min(a, b); }
// Negating b turns its inside into outside: a point at a = -0.5 and b = -0.1 gives 0.1 and is no
// longer part of the shape.
float Cut(float a, float b) { return std::max(a, -b); }

// A convex polygon given counter-clockwise: the largest signed distance to its edge lines.
float Convex(Vec2 p, std::initializer_list<Vec2> points) {
    // Starts far below any real distance so that the first edge sets it. Neighbouring points must
    // differ, since each edge is divided by its length.
    float d = -1e9f;
    const Vec2* pts = points.begin();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % n];
        const Vec2 e = b - a;
        const float len = e.Length();
        // Outward normal of a counter-clockwise edge.
        const Vec2 out{e.y / len, -e.x / len};
        d = std::max(d, (p.x - a.x) * out.x + (p.y - a.y) * out.y);
    }
    return d;
}

// Turns p back by `degrees`, so that what lies in that direction lands on the +x axis: (0, 1) with
// 90 becomes (1, 0).
Vec2 Rotate(Vec2 p, float degrees) {
    const float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

float Gear(Vec2 p) {
    float d = P::Circle(p, {}, 0.62f);
    const float angle = std::atan2(p.y, p.x) * kRad2Deg;
    // The nearest of eight teeth, as a rounded box turned onto the point's direction.
    const float tooth = std::round(angle / 45.0f) * 45.0f;
    // Only one tooth is measured: at 100 degrees round(2.22) * 45 = 90, and p is turned back so
    // that the tooth can be described once, on +x.
    const Vec2 q = Rotate(p, tooth);
    d = Union(d, P::RoundedRect(q, {0.72f, 0}, {0.22f, 0.16f}, 0.05f));
    return Cut(d, P::Circle(p, {}, 0.26f));
}

float Bug(Vec2 p) {
    float d = P::Ellipse(p, {0, -0.2f}, {0.42f, 0.55f});
    d = Union(d, P::Circle(p, {0, 0.46f}, 0.26f));
    for (float side : {-1.0f, 1.0f}) {
        // The leg ends rise by 0.18, stay level and drop by 0.2 for the three heights in turn, so
        // the legs fan out.
        for (float y : {0.1f, -0.2f, -0.5f})
            d = Union(d, P::Capsule(p, {0, y}, {side * 0.82f, y + (y > 0 ? 0.18f : y < -0.3f ? -0.2f : 0.0f)}, 0.07f));
        d = Union(d, P::Capsule(p, {side * 0.12f, 0.62f}, {side * 0.36f, 0.9f}, 0.06f));
    }
    // A seam down the back.
    return Cut(d, P::Capsule(p, {0, 0.22f}, {0, -0.72f}, 0.045f));
}

float Sound(Vec2 p) {
    float d = Union(P::RoundedRect(p, {-0.62f, 0}, {0.16f, 0.24f}, 0.04f),
                    Convex(p, {{-0.5f, -0.24f}, {-0.08f, -0.62f}, {-0.08f, 0.62f}, {-0.5f, 0.24f}}));
    d = Union(d, P::Arc(p, {-0.1f, 0}, 0.42f, 0.07f, -45, 45));
    d = Union(d, P::Arc(p, {-0.1f, 0}, 0.72f, 0.07f, -50, 50));
    return d;
}

float Vibration(Vec2 p) {
    const float phone = P::RoundedRect(p, {}, {0.34f, 0.62f}, 0.12f);
    float d = Cut(phone, P::RoundedRect(p, {0, 0.04f}, {0.22f, 0.44f}, 0.04f));
    for (float side : {-1.0f, 1.0f}) {
        d = Union(d, P::Capsule(p, {side * 0.56f, 0.34f}, {side * 0.56f, -0.34f}, 0.06f));
        d = Union(d, P::Capsule(p, {side * 0.8f, 0.2f}, {side * 0.8f, -0.2f}, 0.06f));
    }
    return d;
}

float Coin(Vec2 p) {
    float d = P::Circle(p, {}, 0.86f);
    d = Cut(d, P::Arc(p, {}, 0.66f, 0.05f, 0, 360));
    // A star-like sparkle stamped in the middle.
    return Cut(d, Union(P::Capsule(p, {0, -0.32f}, {0, 0.32f}, 0.08f), P::Capsule(p, {-0.2f, 0}, {0.2f, 0}, 0.08f)));
}

// Taking 0.06 off the distance moves each edge outwards by that much; the corners stay sharp
// because Convex measures to the edge lines.
float Play(Vec2 p) { return Convex(p, {{-0.45f, -0.7f}, {0.75f, 0}, {-0.45f, 0.7f}}) - 0.06f; }

float Retry(Vec2 p) {
    float d = P::Arc(p, {}, 0.6f, 0.13f, 120, 420);
    // The arrow head at the arc's open end, pointing along the turn.
    return Union(d, Convex(p, {{-0.62f, 0.42f}, {-0.02f, 0.72f}, {-0.52f, 1.0f}}) - 0.04f);
}

float Next(Vec2 p) {
    const float head = Convex(p, {{-0.7f, -0.7f}, {0.35f, 0}, {-0.7f, 0.7f}}) - 0.05f;
    return Union(head, P::RoundedRect(p, {0.55f, 0}, {0.12f, 0.7f}, 0.05f));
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
    // Reached for None and for an icon without a case above: the distance is positive everywhere,
    // so the shape is empty.
    return 1.0f;
}

}  // namespace apogee
