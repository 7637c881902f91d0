// Camera: projections to and from the screen (pixels from the bottom-left), the main camera
// rule, and the depth-texture flag.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// Checks a camera against hand-worked pixel positions, then checks that the way back from pixels
// to the world undoes the projection. The other tests cover screen size, clamped settings, which
// camera counts as the main one, and the depth flag handed to the render frame. Each test builds
// its own harness and makes its cameras through this helper, whose defaults are a 90 degree view
// and the "MainCamera" tag. Screen size is set through the harness input, and the camera's pixel
// results depend on it.
Camera& MakeCamera(test::Harness& h, Vec3 position, Vec3 euler, float fov = 90, const char* tag = "MainCamera") {
    GameObject& go = h.Create("Camera");
    go.SetTag(tag);
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(euler);
    Camera& c = go.AddComponent<Camera>();
    c.SetFieldOfView(fov);
    return c;
}

struct ScreenCase {
    const char* what;
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    Vec3 world;
    Vec3 screen;  // expected pixels (800 x 600 screen, 90 degree vertical view) and depth
};
// Listed (and named in ctest) by what it checks, not by a dump of its bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.what; }

// With a 90 degree vertical view the half height of 300 pixels matches a slope of 1, so x = 400 +
// 300 * right / depth and y = 300 + 300 * up / depth. A point 5 down at depth 10 gives y = 300 -
// 150 = 150. In the pitch case the point is 10 down and 10 ahead, which lies on the view axis at
// depth sqrt(200) = 14.1421.
const ScreenCase kScreenCases[] = {
    {"straight ahead is the centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {400, 300, 10}},
    {"+x is to the right", {0, 0, 0}, {0, 0, 0}, {10, 0, 10}, {700, 300, 10}},
    {"the top edge of the view", {0, 0, 0}, {0, 0, 0}, {0, 10, 10}, {400, 600, 10}},
    {"below the centre, nearer the bottom", {0, 0, 0}, {0, 0, 0}, {0, -5, 10}, {400, 150, 10}},
    {"the camera's position is subtracted", {3, 4, -10}, {0, 0, 0}, {3, 4, 0}, {400, 300, 10}},
    {"yaw 90 looks along +x", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {400, 300, 10}},
    {"positive pitch looks down", {0, 10, 0}, {45, 0, 0}, {0, 0, 10}, {400, 300, 14.1421f}},
    {"behind the camera has negative depth", {0, 0, 0}, {0, 0, 0}, {0, 0, -4}, {400, 300, -4}},
};

class CameraProjection : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraProjection, WorldToScreenPointGivesPixelsFromTheBottomLeft) {
    const ScreenCase& c = GetParam();
    test::Harness h;
    h->input().SetScreenSize(800, 600);
    Camera& cam = MakeCamera(h, c.cameraPosition, c.cameraEuler);
    const Vec3 s = cam.WorldToScreenPoint(c.world);
    // Behind the camera the pixel position has no useful meaning, so such a case is held to its
    // depth alone.
    if (c.screen.z > 0) {
        EXPECT_NEAR(s.x, c.screen.x, 0.05f);
        EXPECT_NEAR(s.y, c.screen.y, 0.05f);
    }
    EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
    const Vec3 viewport = cam.WorldToViewportPoint(c.world);
    if (c.screen.z > 0) {
        // Viewport coordinates are the same point as a fraction of the screen: pixel 700 of 800 is
        // 0.875.
        EXPECT_NEAR(viewport.x, c.screen.x / 800, 1e-4f);
        EXPECT_NEAR(viewport.y, c.screen.y / 600, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraProjection, ::testing::ValuesIn(kScreenCases));

TEST(Camera, ScreenToWorldAndRaysInvertTheProjection) {
    test::Harness h;
    h->input().SetScreenSize(720, 1280);
    Camera& cam = MakeCamera(h, {1, 6, -8}, {25, 10, 0}, 60);
    // All of these lie in front of the turned and pitched camera, so each has a usable pixel
    // position.
    for (const Vec3 p : {Vec3{0, 0, 5}, Vec3{3, 1, 12}, Vec3{-4, 0.5f, 30}, Vec3{2, 8, 0}}) {
        const Vec3 s = cam.WorldToScreenPoint(p);
        // The z of the screen point carries the depth, without which a pixel would stand for a
        // whole ray and not one point.
        const Vec3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(Distance(back, p), 0.0f, 1e-3f);
        const Ray ray = cam.ScreenPointToRay({s.x, s.y});
        EXPECT_NEAR(Distance(ray.origin, cam.transform().Position()), 0.0f, 1e-5f);
        // The dot product is the distance along the ray to the spot nearest p, provided the
        // direction has unit length. That spot coincides with p just when the ray passes through
        // it.
        const float along = Dot(p - ray.origin, ray.direction);
        EXPECT_NEAR(Distance(ray.GetPoint(along), p), 0.0f, 1e-3f);
    }
}

TEST(Camera, AspectAndPixelSizeFollowTheScreen) {
    test::Harness h;
    Camera& cam = MakeCamera(h, {}, {});
    // Resized after the camera was made, so a size remembered at creation would fail here.
    h->input().SetScreenSize(720, 1280);
    EXPECT_EQ(cam.PixelWidth(), 720);
    EXPECT_EQ(cam.PixelHeight(), 1280);
    EXPECT_NEAR(cam.Aspect(), 0.5625f, 1e-6f);
    h->input().SetScreenSize(1280, 720);
    // A point straight ahead lands at half the new width, 1280 / 2 = 640.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 1}).x, 640, 1e-3f);
}

TEST(Camera, ClipPlanesAndFieldOfViewStaySane) {
    test::Harness h;
    Camera& cam = MakeCamera(h, {}, {});
    // Both planes are behind the camera and in the wrong order, yet the stored pair must come out
    // positive and ascending.
    cam.SetClipPlanes(-1, -5);
    EXPECT_GT(cam.NearClipPlane(), 0);
    EXPECT_GT(cam.FarClipPlane(), cam.NearClipPlane());
    cam.SetFieldOfView(500);
    EXPECT_LT(cam.FieldOfView(), 180);
}

TEST(Camera, MainIsTheTaggedCameraElseTheFirstEnabledOne) {
    test::Harness h;
    EXPECT_EQ(Camera::Main(h.engine()), nullptr);
    Camera& first = MakeCamera(h, {}, {}, 60, "Untagged");
    EXPECT_EQ(Camera::Main(h.engine()), &first);
    // Created second, so winning here is due to the tag and not to creation order.
    Camera& tagged = MakeCamera(h, {}, {}, 60, "MainCamera");
    EXPECT_EQ(Camera::Main(h.engine()), &tagged);
    EXPECT_EQ(Camera::Main(), &tagged);  // through Engine::Current()
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(h.engine()), &first);
    // The component is switched back on before its object goes inactive, so each way of dropping
    // out is tested by itself.
    tagged.SetEnabled(true);
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(h.engine()), &first);
    tagged.gameObject().SetActive(true);
    h->Destroy(tagged.gameObject());
    EXPECT_EQ(Camera::Main(h.engine()), &first);  // absent at once, before the frame ends
    h.Step();
    EXPECT_EQ(Camera::Main(h.engine()), &first);
}

TEST(Camera, DepthTextureModeIsAFlagTheFrameCarries) {
    test::Harness h;
    Camera& cam = MakeCamera(h, {}, {});
    EXPECT_EQ(cam.GetDepthTextureMode(), DepthTextureMode::None);
    cam.SetDepthTextureMode(DepthTextureMode::Depth);
    RenderFrame frame;
    // The camera's mode reaches the renderer through the frame, so the flag is read from there and
    // not from the camera.
    h->Module<RenderWorld>().BuildFrame(frame);
    EXPECT_EQ(frame.depthMode, DepthTextureMode::Depth);
}

}  // namespace
}  // namespace apogee
