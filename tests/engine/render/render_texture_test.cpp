// Procedural textures: the painter's anti-aliased shapes.
#include <gtest/gtest.h>

#include "engine/render/texture_painter.h"

namespace apogee {
namespace {

using P = TexturePainter;

// The three rim samples follow one rule: coverage is 0.5 minus the signed distance, clamped to
// 0..1. The centre of pixel 24 lies 8.0 from the middle, so its distance is -0.2 and its alpha
// 0.7.
TEST(TexturePainter, ShapesCoverInsideLeaveOutsideAndBlendTheirEdge) {
    TexturePainter p(32, 32);
    p.Fill([](Vec2 q) { return P::Circle(q, {16.5f, 16.5f}, 8.2f); }, {1, 0, 0, 1});
    EXPECT_EQ(p.Pixel(16, 16), (Color{1, 0, 0, 1}));
    EXPECT_EQ(p.Pixel(2, 2).a, 0.0f);
    EXPECT_EQ(p.Pixel(23, 16).a, 1.0f);           // pixel centre 1.2 inside the rim
    EXPECT_NEAR(p.Pixel(24, 16).a, 0.7f, 1e-4f);  // 0.2 inside: mostly covered
    EXPECT_EQ(p.Pixel(25, 16).a, 0.0f);           // 0.8 outside
    p.Fill([](Vec2 q) { return P::RoundedRect(q, {16, 16}, {4, 4}, 1); }, {0, 0, 1, 0.5f});
    const Color mixed = p.Pixel(16, 16);
    // Blue at half alpha over opaque red keeps half of the red, and the alpha stays 0.5 + 1 * 0.5
    // = 1.
    EXPECT_NEAR(mixed.r, 0.5f, 0.01f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.01f);
    EXPECT_EQ(mixed.a, 1.0f);
}

TEST(TexturePainter, DistanceFunctionsMeasureFromTheEdge) {
    EXPECT_FLOAT_EQ(P::Circle({3, 4}, {0, 0}, 2), 3);
    EXPECT_FLOAT_EQ(P::Capsule({5, 3}, {0, 0}, {10, 0}, 1), 2);
    EXPECT_FLOAT_EQ(P::Capsule({-3, 0}, {0, 0}, {10, 0}, 1), 2);
    EXPECT_FLOAT_EQ(P::Arc({0, 5}, {0, 0}, 5, 1, 0, 180), -1);         // on the arc's middle
    // The nearest end is at (5, 0) or (-5, 0), sqrt(50) = 7.07 away, less the half width of 1.
    EXPECT_NEAR(P::Arc({0, -5}, {0, 0}, 5, 1, 0, 180), 6.07f, 0.01f);  // the gap: distance to an end
    // The sizes are half extents: 10 - 4 = 6.
    EXPECT_FLOAT_EQ(P::RoundedRect({10, 0}, {0, 0}, {4, 2}, 1), 6);
    EXPECT_FLOAT_EQ(P::Intersect(-1, 2), 2);
    EXPECT_FLOAT_EQ(P::Subtract(-1, -3), 3);
}

TEST(Texture, PixelsAreClampedAndVersioned) {
    Texture t("T", 2, 2);
    const uint32_t v = t.Version();
    t.SetPixel(1, 0, {2, 0.5f, -1, 1});
    EXPECT_GT(t.Version(), v);
    EXPECT_NEAR(t.GetPixel(1, 0).r, 1, 1e-6f);
    // The tolerance covers rounding to 1/255 steps, where 128/255 is 0.502.
    EXPECT_NEAR(t.GetPixel(1, 0).g, 0.5f, 0.003f);
    EXPECT_EQ(t.GetPixel(1, 0).b, 0);
    EXPECT_EQ(t.GetPixel(5, 5), Color::Clear());
    t.SetPixel(-1, 0, Color::White());  // ignored
}

}  // namespace
}  // namespace apogee
