#pragma once
// TexturePainter: draws anti-aliased shapes given as signed distance functions into an RGBA
// image, composited "over", and writes it to a Texture with premultiplied alpha.

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace apogee {

class TexturePainter {
public:
    // Signed distance in pixels from the shape's edge: negative inside.
    using Shape = std::function<float(Vec2 pixel)>;

    TexturePainter(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void Fill(const Shape& shape, Color color);
    void Clear(Color color);
    // Writes premultiplied RGBA8 into `texture` (same size).
    void WriteTo(Texture& texture) const;
    // Straight (not premultiplied) colour of a pixel, for tests.
    Color Pixel(int x, int y) const;

    // Distance functions in pixel units.
    static float Circle(Vec2 p, Vec2 center, float radius);
    static float Ellipse(Vec2 p, Vec2 center, Vec2 radii);
    // A segment from a to b with round ends.
    static float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius);
    // A stroke of `halfWidth` along a circle arc from `fromDegrees` to `toDegrees` (counter-clockwise,
    // 0 = +x), with round ends.
    static float Arc(Vec2 p, Vec2 center, float radius, float halfWidth, float fromDegrees, float toDegrees);
    static float RoundedRect(Vec2 p, Vec2 center, Vec2 halfSize, float cornerRadius);
    static float Intersect(float a, float b) { return a > b ? a : b; }
    static float Subtract(float a, float b) { return a > -b ? a : -b; }

private:
    int m_width;
    int m_height;
    std::vector<Color> m_premultiplied;
};

}  // namespace apogee
