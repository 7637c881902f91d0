/*
 * Shapes are layered in a float buffer of premultiplied colours, and rounding to bytes happens
 * only in WriteTo, so stacking many fills adds no byte error. Each Fill covers what earlier ones
 * left, which makes call order the layer order. The static distance functions share one
 * convention, pixels with negative inside, and Fill depends on that scale to get edges one pixel
 * wide.
 */
#include "engine/render/texture_painter.h"

#include <algorithm>
#include <cmath>

namespace apogee {

TexturePainter::TexturePainter(int width, int height)
    : m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_premultiplied(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), Color::Clear()) {}

void TexturePainter::Clear(Color c) {
    std::fill(m_premultiplied.begin(), m_premultiplied.end(), Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a});
}

void TexturePainter::Fill(const Shape& shape, Color color) {
    // Blocks whose centre lies well outside the shape are skipped: the distance functions grow
    // at most about one pixel per pixel (a little more in squeezed frames, hence the margin).
    constexpr int kBlock = 8;
    // About 12.3 pixels. The farthest pixel centre in a block is 4.95 from its middle, so a
    // distance function may change by over 2 per pixel before a covered pixel is skipped.
    const float margin = kBlock * 0.7071f * 2.0f + 1.0f;
    for (int by = 0; by < m_height; by += kBlock)
        for (int bx = 0; bx < m_width; bx += kBlock) {
            const Vec2 mid{static_cast<float>(bx) + kBlock * 0.5f, static_cast<float>(by) + kBlock * 0.5f};
            if (shape(mid) > margin) continue;
            const int yEnd = std::min(by + kBlock, m_height), xEnd = std::min(bx + kBlock, m_width);
            for (int y = by; y < yEnd; ++y)
                for (int x = bx; x < xEnd; ++x) {
                    const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                    // Distance is taken at the pixel's centre: -0.5 or less gives full coverage, 0
                    // gives half, 0.5 or more none.
                    const float coverage = Clamp01(0.5f - d);
                    if (coverage <= 0) continue;
                    const float a = color.a * coverage;
                    Color& dst =
                        m_premultiplied[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
                    // Premultiplied "over": white at half coverage on opaque black gives 0.5 in
                    // each colour channel and alpha 0.5 + 1 * 0.5 = 1.
                    dst = Color{color.r * a, color.g * a, color.b * a, a} + dst * (1 - a);
                }
        }
}

void TexturePainter::WriteTo(Texture& texture) const {
    std::vector<uint8_t>& px = texture.EditPixels();
    // Keeps the copy in bounds if the sizes differ, but pixels are matched by index, so rows line
    // up only when the widths are equal.
    const size_t count = std::min(px.size() / 4, m_premultiplied.size());
    for (size_t i = 0; i < count; ++i) {
        const Color& c = m_premultiplied[i];
        px[i * 4 + 0] = UnitToByte(c.r);
        px[i * 4 + 1] = UnitToByte(c.g);
        px[i * 4 + 2] = UnitToByte(c.b);
        px[i * 4 + 3] = UnitToByte(c.a);
    }
}

Color TexturePainter::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::Clear();
    const Color c = m_premultiplied[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    // Avoids dividing by zero where nothing was painted.
    if (c.a <= 0) return Color::Clear();
    return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}

float TexturePainter::Circle(Vec2 p, Vec2 center, float radius) { return (p - center).Length() - radius; }

// Measures in a space where the ellipse is a unit circle, then scales back by the smaller radius.
// Exact for circles, too small along the longer axis: with radii 20 and 10, a point 10 pixels
// beyond the long end gives 5. Both radii must be non-zero.
float TexturePainter::Ellipse(Vec2 p, Vec2 center, Vec2 radii) {
    const Vec2 q{(p.x - center.x) / radii.x, (p.y - center.y) / radii.y};
    return (q.Length() - 1.0f) * std::min(radii.x, radii.y);
}

float TexturePainter::Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = ba.x * ba.x + ba.y * ba.y;
    // Fraction along the segment of the point nearest to p, held to its ends. When a equals b it
    // is 0 and the shape becomes a circle.
    const float h = len2 > 0 ? Clamp01((pa.x * ba.x + pa.y * ba.y) / len2) : 0.0f;
    return (pa - ba * h).Length() - radius;
}

float TexturePainter::Arc(Vec2 p, Vec2 center, float radius, float halfWidth, float fromDegrees, float toDegrees) {
    const Vec2 d = p - center;
    const float angle = WrapDegrees(std::atan2(d.y, d.x) * kRad2Deg - fromDegrees);
    const float span = toDegrees - fromDegrees;
    if (angle <= span) return std::fabs(d.Length() - radius) - halfWidth;
    auto endPoint = [&](float degrees) {
        return center + Vec2{std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)} * radius;
    };
    const float toStart = (p - endPoint(fromDegrees)).Length();
    const float toEnd = (p - endPoint(toDegrees)).Length();
    return std::min(toStart, toEnd) - halfWidth;
}

float TexturePainter::RoundedRect(Vec2 p, Vec2 center, Vec2 halfSize, float cornerRadius) {
    // q is measured from the centre of the nearest corner's circle. With half size (10, 6) and
    // corner radius 2, the edge point (10, 0) gives q = (2, -4) and distance 2 + 0 - 2 = 0; the
    // centre gives (-8, -4) and 0 - 4 - 2 = -6. The corner radius should not exceed the smaller
    // half size.
    const Vec2 q{std::fabs(p.x - center.x) - halfSize.x + cornerRadius,
                 std::fabs(p.y - center.y) - halfSize.y + cornerRadius};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

}  // namespace apogee
