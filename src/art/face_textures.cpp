/*
 * Paints the four cartoon faces pixel by pixel from distance functions and hands them out as
 * shared textures. Get looks in a cache and calls Draw on a miss. Draw picks one of the Draw...
 * helpers, which layer shapes through Shape, and copies the painter's result into a new texture.
 * Later shapes cover earlier ones, so the order of calls inside a helper matters.
 */
#include "art/face_textures.h"

#include <array>

#include "engine/render/texture_painter.h"

namespace apogee {
namespace {

using P = TexturePainter;

// The patch is stretched sideways on the cone, so features are drawn in a frame squeezed by
// this factor to come out round.
constexpr float kAspect = 1.35f;
constexpr Color kInk{0.13f, 0.1f, 0.17f, 1};
constexpr Color kWhite{1, 1, 1, 1};
// Cheeks replaces this alpha with its own argument, so each expression sets the strength of its
// blush.
constexpr Color kCheek{1.0f, 0.42f, 0.55f, 0.55f};
constexpr Color kMouth{0.55f, 0.1f, 0.16f, 1};
constexpr Color kTongue{1.0f, 0.47f, 0.52f, 1};

// Moves the origin to the texture's centre, with +y towards the brows. A feature at x = 50 lands
// 50 / 1.35, about 37 pixels, from the middle, while y keeps its scale.
Vec2 Face(Vec2 pixel) {
    const float half = FaceTextures::kSize * 0.5f;
    return {(pixel.x - half) * kAspect, pixel.y - half};
}

template <class F>
void Shape(TexturePainter& p, Color c, F sdf) {
    p.Fill([&](Vec2 px) { return sdf(Face(px)); }, c);
}

void Cheeks(TexturePainter& p, float alpha) {
    Color c = kCheek;
    c.a = alpha;
    for (float side : {-1.0f, 1.0f}) Shape(p, c, [=](Vec2 q) { return P::Ellipse(q, {side * 86, -26}, {22, 12}); });
}

// The highlight goes on after the ink or it would be hidden. It sits towards -x on both eyes, not
// mirrored, so they seem lit from one side. With radii {17, 23} it is about 6.5 in radius, shifted
// by (-6, 8.7).
void RoundEye(TexturePainter& p, float x, float y, Vec2 radii) {
    Shape(p, kInk, [=](Vec2 q) { return P::Ellipse(q, {x, y}, radii); });
    Shape(p, kWhite, [=](Vec2 q) { return P::Circle(q, {x - radii.x * 0.35f, y + radii.y * 0.38f}, radii.x * 0.38f); });
}

void DrawNormal(TexturePainter& p) {
    Cheeks(p, 0.45f);
    for (float side : {-1.0f, 1.0f}) RoundEye(p, side * 50, 22, {17, 23});
    Shape(p, kInk, [](Vec2 q) { return P::Arc(q, {0, 4}, 26, 5, 215, 325); });
}

void DrawSmile(TexturePainter& p) {
    Cheeks(p, 0.7f);
    // Closed happy eyes, upward arcs.
    for (float side : {-1.0f, 1.0f}) Shape(p, kInk, [=](Vec2 q) { return P::Arc(q, {side * 50, 12}, 19, 6, 25, 155); });
    // The second term is negative below y = -8, which keeps only the lower half of the disc: a
    // flat-topped open mouth.
    auto mouth = [](Vec2 q) { return P::Intersect(P::Circle(q, {0, -8}, 38), q.y + 8); };
    Shape(p, kMouth, mouth);
    // Adding 1 shrinks the mouth shape by one unit, so the tongue stays inside its edge.
    Shape(p, kTongue, [&](Vec2 q) { return P::Intersect(mouth(q) + 1, P::Circle(q, {0, -48}, 20)); });
}

void DrawDoubt(TexturePainter& p) {
    Cheeks(p, 0.3f);
    RoundEye(p, -50, 18, {16, 21});
    // Squinting eye under a raised, tilted brow.
    Shape(p, kInk, [](Vec2 q) { return P::Capsule(q, {36, 16}, {66, 20}, 6); });
    Shape(p, kInk, [](Vec2 q) { return P::Capsule(q, {30, 50}, {70, 62}, 5.5f); });
    Shape(p, kInk, [](Vec2 q) { return P::Capsule(q, {-68, 52}, {-34, 50}, 5.5f); });
    // A crooked mouth pulled to one side.
    Shape(p, kInk, [](Vec2 q) { return P::Arc(q, {22, -52}, 30, 5, 75, 125); });
    Shape(p, kInk, [](Vec2 q) { return P::Capsule(q, {-22, -26}, {4, -23}, 5); });
    // A drop of sweat.
    Shape(p, Color{0.55f, 0.82f, 1.0f, 0.95f}, [](Vec2 q) {
        // The minimum of two distances is their union. Filling both parts at once keeps the
        // overlap from being blended twice with this translucent colour.
        return std::min(P::Circle(q, {98, 48}, 11), P::Capsule(q, {98, 48}, {98, 66}, 4));
    });
}

void DrawShocked(TexturePainter& p) {
    Cheeks(p, 0.35f);
    for (float side : {-1.0f, 1.0f}) {
        // Ink, white and ink again: radii 27 and 21 leave a dark ring 6 wide, and the pupil sits 2
        // lower than the eye's centre.
        Shape(p, kInk, [=](Vec2 q) { return P::Circle(q, {side * 52, 18}, 27); });
        Shape(p, kWhite, [=](Vec2 q) { return P::Circle(q, {side * 52, 18}, 21); });
        Shape(p, kInk, [=](Vec2 q) { return P::Circle(q, {side * 52, 16}, 9); });
        Shape(p, kInk, [=](Vec2 q) { return P::Arc(q, {side * 52, 36}, 34, 4.5f, 60, 120); });
    }
    Shape(p, kInk, [](Vec2 q) { return P::Ellipse(q, {0, -46}, {22, 28}); });
    Shape(p, kMouth, [](Vec2 q) { return P::Ellipse(q, {0, -48}, {15, 20}); });
}

}  // namespace

const char* FaceTextures::Name(FaceExpression face) {
    // The order must follow the values of FaceExpression, since the value is the index.
    static constexpr std::array<const char*, kFaceExpressionCount> kNames{"Face_Normal", "Face_Smile", "Face_Doubt",
                                                                          "Face_Shocked"};
    return kNames[static_cast<size_t>(face)];
}

std::shared_ptr<Texture> FaceTextures::Draw(FaceExpression face) {
    TexturePainter painter(kSize, kSize);
    switch (face) {
        case FaceExpression::Normal:
            DrawNormal(painter);
            break;
        case FaceExpression::Smile:
            DrawSmile(painter);
            break;
        case FaceExpression::Doubt:
            DrawDoubt(painter);
            break;
        case FaceExpression::Shocked:
            DrawShocked(painter);
            break;
    }
    auto texture = std::make_shared<Texture>(Name(face), kSize, kSize);
    painter.WriteTo(*texture);
    return texture;
}

std::shared_ptr<Texture> FaceTextures::Get(FaceExpression face) {
    // The cache holds a reference to each drawn texture, so it stays alive after its users let go.
    static std::array<std::shared_ptr<Texture>, kFaceExpressionCount> cache;
    auto& slot = cache[static_cast<size_t>(face)];
    if (!slot) slot = Draw(face);
    return slot;
}

}  // namespace apogee
