#include "art/rocket_meshes.h"

#include <cmath>

#include "engine/render/mesh_builder.h"

namespace apogee {
namespace {

constexpr int kSegments = 32;
constexpr int kBody = 0;
constexpr int kTrim = 1;

// Rounded band around a stage's seam, between heights y0 and y1.
void AddBand(MeshBuilder& b, float y0, float y1, float radius) {
    const float h = y1 - y0, bulge = 0.025f;
    b.AddLathe({{radius - 0.05f, y0},
                {radius, y0},
                {radius + bulge, y0 + h * 0.25f},
                {radius + bulge, y0 + h * 0.75f},
                {radius, y1},
                {radius - 0.05f, y1}},
               kSegments, 50.0f);
}

// Round window on the -z side: a frame in the trim colour and tinted glass in the body slot.
void AddWindow(MeshBuilder& b, float y, float radius) {
    MeshBuilder w;
    w.SetSubMesh(kTrim);
    w.AddLathe({{0.085f, -0.02f}, {0.125f, -0.02f}, {0.125f, 0.03f}, {0.085f, 0.03f}, {0.085f, -0.02f}}, 24);
    w.SetSubMesh(kBody);
    w.SetColor({0.42f, 0.72f, 1.0f});
    w.AddLathe({{0.09f, 0.018f}, {0, 0.018f}}, 24);
    w.SetColor({0.85f, 0.95f, 1.0f});
    w.AddLathe({{0.025f, 0.021f}, {0, 0.021f}}, 12, 40.0f, {}, LatheUv::Wrap, {-0.035f, 0, 0.03f});
    // The window's axis (+y) turned to -z and pushed onto the stage's surface.
    b.Append(w, Mat4::TRS({0, y, -radius + 0.005f}, Quat::Euler({-90, 0, 0}), Vec3::One()));
}

void AddStageBody(MeshBuilder& b) {
    b.SetSubMesh(kBody);
    b.AddLathe({{0, 0.06f}, {0.47f, 0.06f}, {0.49f, 0.22f}, {0.5f, 0.4f}, {0.49f, 0.58f}, {0.47f, 0.74f}, {0, 0.74f}},
               kSegments);
    b.SetSubMesh(kTrim);
    AddBand(b, 0.0f, 0.1f, 0.48f);
    AddBand(b, 0.7f, 0.8f, 0.48f);
    AddWindow(b, 0.4f, 0.5f);
}

// A fin: a thin slab in the plane through the y axis at `degrees`.
void AddFin(MeshBuilder& b, float degrees, const std::vector<Vec2>& shape, float thickness) {
    const float a = degrees * kDeg2Rad;
    const Vec3 radial{std::cos(a), 0, std::sin(a)};
    const Vec3 tangent{-std::sin(a), 0, std::cos(a)};
    b.AddPrism(shape, {}, radial, Vec3::Up(), tangent, thickness);
}

}  // namespace

std::shared_ptr<Mesh> RocketMeshes::Stage() {
    MeshBuilder b;
    AddStageBody(b);
    return b.Build("RocketStage");
}

std::shared_ptr<Mesh> RocketMeshes::Bottom() {
    MeshBuilder b;
    AddStageBody(b);
    b.SetSubMesh(kTrim);
    // Engine bell under the stage.
    b.AddLathe({{0, 0.02f}, {0.3f, 0.02f}, {0.23f, -0.05f}, {0.31f, -0.2f}, {0.35f, -0.24f}, {0, -0.24f}}, kSegments);
    const std::vector<Vec2> fin{{0.4f, 0.5f}, {0.74f, 0.12f}, {0.8f, -0.24f}, {0.4f, 0.0f}};
    for (float degrees : {45.0f, 135.0f, 225.0f, 315.0f}) AddFin(b, degrees, fin, 0.07f);
    return b.Build("RocketBottom");
}

std::shared_ptr<Mesh> RocketMeshes::NoseCone() {
    // A rounded bullet: a quarter ellipse from the base ring to the tip.
    constexpr int kSteps = 12;
    constexpr float kRadius = 0.48f, kHeight = 0.8f;
    std::vector<ProfilePoint> profile{{0, 0}};
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        profile.push_back({kRadius * std::sqrt(std::max(0.0f, 1 - t * t)), kHeight * t});
    }
    // The face patch: a quarter turn centred on -z (angle 270 degrees), heights 0.06 to 0.54.
    auto inFace = [&](int seg, int row) {
        const float mid = 0.5f * (profile[row].y + profile[row + 1].y);
        return seg >= 20 && seg < 28 && mid > 0.06f && mid < 0.54f && row > 0;
    };
    MeshBuilder b;
    b.SetSubMesh(kBody);
    b.AddLathe(profile, kSegments, 40.0f, [&](int seg, int row) { return !inFace(seg, row); });
    b.SetSubMesh(1);
    b.AddLathe(profile, kSegments, 40.0f, inFace, LatheUv::Region);
    return b.Build("NoseCone");
}

std::shared_ptr<Mesh> RocketMeshes::MiniRocket() {
    MeshBuilder b;
    b.SetSubMesh(kBody);
    b.AddLathe({{0, 0.1f}, {0.13f, 0.1f}, {0.14f, 0.28f}, {0.13f, 0.45f}, {0, 0.45f}}, 20);
    b.SetSubMesh(kTrim);
    std::vector<ProfilePoint> nose{{0, 0.44f}};
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8;
        nose.push_back({0.135f * std::sqrt(std::max(0.0f, 1 - t * t)), 0.44f + 0.26f * t});
    }
    b.AddLathe(nose, 20);
    b.AddLathe({{0, 0.1f}, {0.09f, 0.1f}, {0.07f, 0.06f}, {0.1f, 0.0f}, {0, 0.0f}}, 16);
    const std::vector<Vec2> fin{{0.11f, 0.26f}, {0.24f, 0.08f}, {0.25f, -0.02f}, {0.11f, 0.1f}};
    for (float degrees : {90.0f, 210.0f, 330.0f}) AddFin(b, degrees, fin, 0.035f);
    return b.Build("MiniRocket");
}

}  // namespace apogee
