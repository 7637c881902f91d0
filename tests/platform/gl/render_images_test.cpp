// The renderer drawing small reference scenes offscreen (EGL, no display), compared with the
// committed pictures in references/ (see README.md for refreshing them on purpose).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "art/art_register.h"
#include "art/face_textures.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "gl_fixture.h"
#include "harness/harness.h"
#include "image_compare.h"
#include "platform/gl/gl_shaders.h"
#include "showcase/showcase_scene.h"

namespace apogee {
namespace {

using test::GlFixture;

class RenderImages : public ::testing::Test {
protected:
    // A skip here returns before RegisterArt and keeps the test body from running. That is what
    // lets the tests index into rendered pixels: without a renderer, Render would hand them an
    // image with none.
    void SetUp() override {
        std::string why;
        if (!GlFixture::Renderer(&why)) GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << why;
        RegisterArt();
    }

    // The check is not fatal, so a test that compares several pictures reports on each. A match
    // prints its verdict too, which shows how close to the tolerance a passing image came.
    void ExpectMatches(const std::string& name, const gl::Image& image) {
        const test::ImageVerdict v = test::MatchReference(name, image);
        EXPECT_TRUE(v.ok) << name << ": " << v.message;
        if (v.ok) std::printf("    %s: %s\n", name.c_str(), v.message.c_str());
    }

    // Returns the camera so that a test can go on to set its clear flags and background; those
    // that fill the view with a sky ignore the result.
    Camera& MakeCamera(Vec3 position, Vec3 lookAt, float fov = 50) {
        GameObject& go = h.Create("Main Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition(position);
        go.transform().LookAt(lookAt);
        Camera& c = go.AddComponent<Camera>();
        c.SetFieldOfView(fov);
        c.SetClipPlanes(0.3f, 300);
        return c;
    }

    // Adds one object that draws `mesh`, with a material for each sub-mesh. The mesh must not be
    // null: its name becomes the object's, and is read before the pointer is moved into the
    // renderer.
    MeshRenderer& Put(std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials, Vec3 at,
                      Vec3 scale = Vec3::One(), Vec3 euler = {}, bool shadow = true) {
        GameObject& go = h.Create(mesh->Name());
        go.transform().SetPosition(at);
        go.transform().SetLocalScale(scale);
        go.transform().SetEulerAngles(euler);
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetMesh(std::move(mesh));
        r.SetSharedMaterials(std::move(materials));
        r.SetCastShadow(shadow);
        return r;
    }
    MeshRenderer& Put(PrimitiveType mesh, std::vector<std::shared_ptr<Material>> materials, Vec3 at,
                      Vec3 scale = Vec3::One(), Vec3 euler = {}, bool shadow = true) {
        return Put(Primitives::Get(mesh), std::move(materials), at, scale, euler, shadow);
    }

    // Surrounds the scene with a huge sphere that casts no shadow, since it encloses all that the
    // sun lights. The returned material is the one being drawn, so a test can recolour the sky
    // between two renders without building another.
    std::shared_ptr<Material> Sky(Color top, Color bottom, float mult, float pwer) {
        auto sky = Material::Create("Sky", ShaderKind::Sky);
        sky->SetColor("_Top", top);
        sky->SetColor("_Bottom", bottom);
        sky->SetFloat("_mult", mult);
        sky->SetFloat("_pwer", pwer);
        Put(PrimitiveType::Sphere, {sky}, {}, Vec3::One() * 500, {}, false);
        return sky;
    }

    void Sun() {
        GameObject& sun = h.Create("Sun");
        sun.transform().SetEulerAngles({50, -30, 0});
        sun.AddComponent<Light>();
    }

    // GoogleTest makes a new fixture object for each test, so each starts with an engine of its
    // own, while the GL renderer behind GlFixture is shared by them all.
    test::Harness h;
};

TEST_F(RenderImages, PrimitivesWithMaterialsShadowsAndLinearFog) {
    RenderSettings& s = h->Module<RenderWorld>().Settings();
    s.fog = true;
    s.fogColor = {0.41f, 0.45f, 0.86f};
    s.fogStartDistance = 8;
    // The far posts stand 19 to 49 units ahead of the camera in z, so they run from partly fogged
    // to beyond the distance where the fog is complete.
    s.fogEndDistance = 40;
    Sun();
    Camera& cam = MakeCamera({0, 6, -7}, {0, 0.5f, 5}, 60);
    cam.SetClearFlags(CameraClear::SolidColor);
    // Matching the fog colour lets fully fogged ground and posts merge into the background instead
    // of standing out as silhouettes.
    cam.SetBackgroundColor(s.fogColor);
    Put(PrimitiveType::Plane, {Material::Lit("Ground", {0.95f, 0.92f, 0.85f})}, {0, 0, 10}, {40, 1, 60}, {}, false);
    const PrimitiveType shapes[] = {PrimitiveType::Box,      PrimitiveType::RoundedBox, PrimitiveType::Sphere,
                                    PrimitiveType::Cylinder, PrimitiveType::Cone,       PrimitiveType::Capsule,
                                    PrimitiveType::Torus,    PrimitiveType::Ring,       PrimitiveType::Gear};
    const Color colors[] = {{1, 0.3f, 0.36f},    {1, 0.6f, 0.2f},    {1, 0.84f, 0.25f},
                            {0.3f, 0.85f, 0.5f}, {0.2f, 0.8f, 0.9f}, {0.45f, 0.55f, 1},
                            {0.6f, 0.42f, 1},    {1, 0.45f, 0.72f},  {0.6f, 0.6f, 0.7f}};
    // Three columns by three rows: i = 5, the capsule, gets x = (2 - 1) * 1.7 = 1.7 and z = 1 *
    // 3.5 = 3.5. The order of `shapes` therefore decides the layout, and `colors` has to keep as
    // many entries.
    for (int i = 0; i < 9; ++i) {
        const float x = static_cast<float>(i % 3 - 1) * 1.7f;
        const float z = static_cast<float>(i / 3) * 3.5f;
        // The ring-like shapes are tilted 60 degrees about x so that the camera sees their
        // openings, and raised a little to 0.6. The others stand upright, the capsule with its
        // centre twice as high as the rest.
        const bool flat =
            shapes[i] == PrimitiveType::Torus || shapes[i] == PrimitiveType::Ring || shapes[i] == PrimitiveType::Gear;
        const float height = shapes[i] == PrimitiveType::Capsule ? 1.0f : 0.5f;
        Put(shapes[i], {Material::Lit("M", colors[i])}, {x, flat ? 0.6f : height, z}, Vec3::One(),
            flat ? Vec3{-60, 0, 0} : Vec3{});
    }
    // A glowing unlit marker and a see-through glass ball.
    auto glow = Material::Create("Glow", ShaderKind::Unlit);
    glow->SetMainColor({1, 1, 0.6f});
    // The marker casts no shadow, but the glass ball below keeps the default and does, so the
    // picture also pins down the shadow of a see-through object.
    Put(PrimitiveType::Sphere, {glow}, {0.85f, 2.0f, 1.75f}, Vec3::One() * 0.4f, {}, false);
    auto glass = Material::Lit("Glass", {0.6f, 0.9f, 1, 0.45f});
    glass->SetBlend(BlendMode::Alpha);
    Put(PrimitiveType::Sphere, {glass}, {-0.85f, 1.7f, 1.75f}, Vec3::One() * 0.9f);
    // Far posts fading into the fog.
    for (int i = 0; i < 6; ++i)
        Put(PrimitiveType::Cylinder, {Material::Lit("Post", {1, 0.45f, 0.72f})},
            {(i % 2 ? 2.5f : -2.5f), 1, 12.0f + i * 6}, {0.6f, 2, 0.6f});
    ExpectMatches("primitives_fog", GlFixture::Render(h.engine()));
}

TEST_F(RenderImages, EveryFogModeHidesHalfOfAWallAtTheDistanceChosenForIt) {
    // An unlit wall straight ahead at distance 20, each fog set so that half of it shows at the
    // wall's centre. The modes take turns in one renderer: the exponential ones are drawn with a
    // program of their own, built when first needed, and linear or no fog again after them.
    constexpr float kDistance = 20;
    const Color fog{0.1f, 0.2f, 0.9f}, wall{0.9f, 0.8f, 0.1f};
    RenderSettings& s = h->Module<RenderWorld>().Settings();
    s.fogColor = fog;
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 1}, 40);
    cam.SetClearFlags(CameraClear::SolidColor);
    cam.SetBackgroundColor({0, 0, 0});
    auto unlit = Material::Create("Wall", ShaderKind::Unlit);
    unlit->SetMainColor(wall);
    // The box is one unit deep, so a centre half a unit further back puts its near face at exactly
    // kDistance, the distance the expected shares are worked out for.
    Put(PrimitiveType::Box, {unlit}, {0, 0, kDistance + 0.5f}, {60, 60, 1}, {}, false);
    struct Case {
        const char* name;
        bool on;
        FogMode mode;
        float start, end, density;
        float visible;  // share of the wall's colour at its centre
    };
    // Solves each fog formula for one half at distance 20. Exponential: exp(-density * 20) with
    // density ln2 / 20 is exp(-ln2) = 0.5. Squared: exp(-(density * 20)^2) with density sqrt(ln2)
    // / 20 gives exp(-ln2) again.
    const float ln2 = std::log(2.0f);
    // For linear fog the visible share is (end - 20) / (end - start): 20 / 40 = 0.5 in the first
    // case and 60 / 80 = 0.75 when it returns. The last case sets a density of 1, which would hide
    // the wall almost entirely if the off switch were ignored.
    const Case cases[] = {
        {"linear", true, FogMode::Linear, 0, 2 * kDistance, 0, 0.5f},
        {"exponential", true, FogMode::Exponential, 0, 0, ln2 / kDistance, 0.5f},
        {"exponential squared", true, FogMode::ExponentialSquared, 0, 0, std::sqrt(ln2) / kDistance, 0.5f},
        {"linear again", true, FogMode::Linear, 0, 4 * kDistance, 0, 0.75f},
        {"off", false, FogMode::Exponential, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        s.fog = c.on;
        s.fogMode = c.mode;
        s.fogStartDistance = c.start;
        s.fogEndDistance = c.end;
        s.fogDensity = c.density;
        const gl::Image image = GlFixture::Render(h.engine());
        ASSERT_GT(image.width, 0) << c.name;
        // Byte offset of the middle pixel, four bytes to a pixel. At 180 x 320 that is (160 * 180
        // + 90) * 4 = 115560.
        const size_t centre = (static_cast<size_t>(image.height / 2) * static_cast<size_t>(image.width) +
                               static_cast<size_t>(image.width / 2)) *
                              4;
        // Mixes from the fog colour towards the wall's. With half visible, red is 0.1 + 0.8 * 0.5
        // = 0.5, or 127.5 of 255, and the check allows 3 either way for rounding and precision.
        const float expected[3] = {fog.r + (wall.r - fog.r) * c.visible, fog.g + (wall.g - fog.g) * c.visible,
                                   fog.b + (wall.b - fog.b) * c.visible};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(image.rgba[centre + static_cast<size_t>(k)], expected[k] * 255, 3.0)
                << c.name << ", channel " << k;
    }
}

TEST_F(RenderImages, SkyGradientAtTwoPropertySets) {
    // Level with the horizon and a wide view: the blend shows from below the horizon upwards.
    MakeCamera({0, 1, 0}, {0, 1, 10}, 100);
    // Kept so that the second picture recolours this same material: sky_launch fails if the
    // renderer goes on using the values of the first frame.
    auto sky = Sky({0.33f, 0.5f, 0.98f}, {0.98f, 0.8f, 0.9f}, 1.3f, 2.5f);
    ExpectMatches("sky_day", GlFixture::Render(h.engine()));
    // The launch's end look: "_Top" 441E5E, "_Bottom" 2E2752, "_mult" 1.06, "_pwer" 1.91.
    sky->SetColor("_Top", {0x44 / 255.0f, 0x1E / 255.0f, 0x5E / 255.0f});
    sky->SetColor("_Bottom", {0x2E / 255.0f, 0x27 / 255.0f, 0x52 / 255.0f});
    sky->SetFloat("_mult", 1.06f);
    sky->SetFloat("_pwer", 1.91f);
    ExpectMatches("sky_launch", GlFixture::Render(h.engine()));
}

TEST_F(RenderImages, FoggedWaterMeetsTheSkyWithoutASeam) {
    // A portrait view over water that fades into the fog long before the horizon, under a sky
    // whose own colour there is far from the fog's: the sky must take the fog colour at the
    // horizon, so the picture changes gradually from row to row all the way down.
    RenderSettings& s = h->Module<RenderWorld>().Settings();
    s.fog = true;
    s.fogColor = {0.85f, 0.72f, 0.9f};
    s.fogStartDistance = 10;
    s.fogEndDistance = 60;
    Sky({0.2f, 0.35f, 0.9f}, {0.3f, 0.75f, 0.95f}, 1.3f, 2.5f);
    MakeCamera({0, 6, -10}, {0, 3, 20}, 60);
    Put(PrimitiveType::Plane, {Material::Lit("Water", {0.2f, 0.6f, 0.9f})}, {0, 0, 140}, {600, 1, 600}, {}, false);
    const gl::Image image = GlFixture::Render(h.engine());
    ExpectMatches("sky_fog_horizon", image);

    struct Column {
        const char* where;
        int x;
    };
    // A seam one row high covers 180 of the 57600 pixels, 0.31 percent, which is below the 0.4
    // percent the reference check lets differ. That check could therefore miss it, so three
    // columns are also walked row by row.
    for (const Column& c :
         {Column{"left edge", 2}, Column{"middle", image.width / 2}, Column{"right edge", image.width - 3}}) {
        SCOPED_TRACE(c.where);
        int worstStep = 0, worstRow = 0;
        // Starts at the second row because each row is compared with the one before it. Only the
        // largest step of red, green or blue is kept, with its row, so a failure names the place
        // of the worst jump.
        for (int y = 1; y < image.height; ++y) {
            const uint8_t* above = &image.rgba[static_cast<size_t>(((y - 1) * image.width + c.x) * 4)];
            const uint8_t* below = &image.rgba[static_cast<size_t>((y * image.width + c.x) * 4)];
            for (int k = 0; k < 3; ++k)
                if (const int step = std::abs(above[k] - below[k]); step > worstStep) {
                    worstStep = step;
                    worstRow = y;
                }
        }
        // Eight levels leave room for the gradient's own slope: neighbours of 200 and 207 pass,
        // 200 and 209 fail.
        EXPECT_LE(worstStep, 8) << "a jump of " << worstStep << "/255 between rows " << worstRow - 1 << " and "
                                << worstRow;
    }
}

// Guards the comparison itself: a tolerance loose enough to accept a slightly wrong sky would make
// the other image tests worthless.
TEST_F(RenderImages, AVisibleChangeFailsTheComparison) {
    // While references are being updated, MatchReference writes the image instead of comparing it,
    // so the reddened sky would replace the good sky_day picture. An unset or empty variable, or
    // "0", counts as not updating.
    if (const char* update = std::getenv("APOGEE_UPDATE_REFERENCES"); update && *update && std::string(update) != "0")
        GTEST_SKIP() << "references are being rewritten";
    // Camera and sky repeat those of the first picture in SkyGradientAtTwoPropertySets. Change
    // both together, or the unaltered image stops matching.
    MakeCamera({0, 1, 0}, {0, 1, 10}, 100);
    Sky({0.33f, 0.5f, 0.98f}, {0.98f, 0.8f, 0.9f}, 1.3f, 2.5f);
    EXPECT_TRUE(test::MatchReference("sky_day", GlFixture::Render(h.engine())).ok);
    // The sky sphere is the only mesh in this scene, so the first renderer is the sky's. Red goes
    // from 0.33 to 0.43, about 25 of 255 and close to the default channel tolerance of 24, which
    // makes this a small change to catch.
    h->Module<RenderWorld>().Renderers().front()->SharedMaterial()->SetColor("_Top", {0.43f, 0.5f, 0.98f});
    const test::ImageVerdict v = test::MatchReference("sky_day", GlFixture::Render(h.engine()));
    EXPECT_FALSE(v.ok) << "a sky a little redder at the top passed: " << v.message;
}

TEST_F(RenderImages, ParticleBurstAtAFixedTime) {
    Sky({0.2f, 0.25f, 0.5f}, {0.45f, 0.4f, 0.7f}, 1.4f, 3.0f);
    MakeCamera({0, 3.2f, -6}, {0, 1.2f, 1});
    Put(PrimitiveType::Plane, {Material::Lit("Water", {0.3f, 0.75f, 0.95f})}, {0, 0, 0}, {30, 1, 30}, {}, false);
    auto burst = [&](ParticleSettings s, Vec3 at, Vec3 euler) {
        GameObject& go = h.Create("Burst");
        go.transform().SetPosition(at);
        go.transform().SetEulerAngles(euler);
        go.AddComponent<ParticleSystem>(std::move(s));
    };
    ParticleSettings confetti;
    // All three systems switch off steady emission, so what is in the picture comes from their
    // bursts alone.
    confetti.rateOverTime = 0;
    confetti.bursts = {{0, 60, 1, 0.1f}};
    // Lifetime, speed, size and rotation are ranges, so the picture can match its reference only
    // while each run draws the same values from them.
    confetti.startLifetime = {1.5f, 2.0f};
    confetti.startSpeed = {3, 6};
    confetti.startSize = {0.15f, 0.25f};
    confetti.startRotation = {0, 360};
    confetti.angularVelocity = {-300, 300};
    confetti.startColors = {{1, 0.3f, 0.4f}, {1, 0.8f, 0.2f}, {0.3f, 0.8f, 1}, {0.6f, 0.4f, 1}};
    confetti.gravityModifier = 0.4f;
    confetti.angle = 30;
    confetti.radius = 0.1f;
    confetti.sprite = ParticleSprite::Square;
    confetti.space = ParticleSpace::World;
    burst(confetti, {-0.8f, 0.5f, 1}, {-90, 0, 0});
    ParticleSettings sparks;
    sparks.rateOverTime = 0;
    sparks.bursts = {{0, 30, 1, 0.1f}};
    sparks.startLifetime = 0.8f;
    sparks.startSpeed = {4, 7};
    sparks.startSize = 0.08f;
    sparks.startColor = {1, 0.7f, 0.3f};
    sparks.shape = ParticleShape::Sphere;
    sparks.radius = 0.1f;
    sparks.renderMode = ParticleRenderMode::Stretched;
    sparks.sprite = ParticleSprite::Spark;
    sparks.blend = BlendMode::Additive;
    sparks.speedScale = 0.08f;
    sparks.drag = 1.5f;
    burst(sparks, {0.9f, 1.8f, 0.5f}, {});
    ParticleSettings ripples;
    ripples.rateOverTime = 0;
    ripples.bursts = {{0, 1, 3, 0.12f}};
    ripples.startLifetime = 1.2f;
    ripples.startSpeed = 0;
    ripples.startSize = 2.2f;
    ripples.radius = 0;
    ripples.renderMode = ParticleRenderMode::Horizontal;
    ripples.sprite = ParticleSprite::Ring;
    // Each ring grows from a fifth of its size to the whole, 0.44 to 2.2, while its alpha falls
    // from 0.9 to 0, so it has faded out by the time it expires.
    ripples.sizeOverLifetime.keys = {{0, 0.2f}, {1, 1}};
    ripples.colorOverLifetime.keys = {{0, {1, 1, 1, 0.9f}}, {1, {1, 1, 1, 0}}};
    // Lifted 0.02 above the water plane at height 0; at the same height the two surfaces would
    // fight over the depth test.
    burst(ripples, {0.2f, 0.02f, -1.5f}, {});
    // The shortest lifetime is the sparks' 0.8 s, so no particle has expired yet. The render that
    // follows uses dt 0 and leaves the ages as they are.
    h.StepWith(0.05f, 8);  // 0.4 s into the bursts
    ExpectMatches("particle_burst", GlFixture::Render(h.engine()));
}

TEST_F(RenderImages, RocketPartsWithTheFourFaces) {
    Sky({0.33f, 0.5f, 0.98f}, {0.95f, 0.8f, 0.92f}, 1.6f, 4.0f);
    Sun();
    MakeCamera({0, 4.2f, -7.5f}, {0, 0.9f, 0.8f}, 45);
    Put(PrimitiveType::Plane, {Material::Lit("Ground", {0.98f, 0.93f, 0.86f})}, {}, {20, 1, 20}, {}, false);
    auto white = Material::Lit("White", {0.97f, 0.97f, 1});
    auto red = Material::Lit("Red", {1, 0.3f, 0.36f});
    // Indexed by face expression in the loop below, so a new expression needs another trim colour
    // here.
    const Color trims[] = {{1, 0.3f, 0.36f}, {1, 0.6f, 0.2f}, {0.2f, 0.85f, 0.8f}, {0.58f, 0.42f, 1}};
    for (int i = 0; i < kFaceExpressionCount; ++i) {
        // Two rows of two: Normal and Smile in front, Doubt and Shocked behind.
        const float x = (i % 2 ? 0.7f : -0.7f), z = i < 2 ? 0.0f : 2.2f;
        auto trim = Material::Lit("Trim", trims[i]);
        Put(MeshLibrary::Find(i % 2 ? "RocketStage" : "RocketBottom"), {white, trim}, {x, 0.25f, z});
        auto face = Material::Lit("Face", {1, 0.96f, 0.9f});
        // The cast relies on the expressions being numbered from 0 without gaps. The face goes on
        // the nose cone's second material, leaving the first plain red.
        face->SetMainTexture(FaceTextures::Get(static_cast<FaceExpression>(i)));
        Put(MeshLibrary::Find("NoseCone"), {red, face}, {x, 1.05f, z});
    }
    Put(MeshLibrary::Find("MiniRocket"), {Material::Lit("Yellow", {1, 0.84f, 0.25f}), red}, {0, 0, -1.2f},
        Vec3::One() * 1.4f, {0, 30, 0});
    ExpectMatches("rocket_faces", GlFixture::Render(h.engine()));
}

// Shares its reference with the renderer setup tests, which draw the scene through DrawShowcase.
// The 30 steps and the drawn one after them must stay equal to the ones there, or one picture
// cannot serve both.
TEST_F(RenderImages, TheShowcaseScene) {
    ShowcaseOptions options;
    ShowcaseScene::Build(h.engine(), options);
    h.StepWith(1.0f / 30, 30);
    ExpectMatches("showcase", GlFixture::Render(h.engine(), 1.0f / 30));
}

TEST_F(RenderImages, InstancesOfOneMeshCostOneDrawCall) {
    MakeCamera({0, 12, -14}, {0, 0, 8});
    // The loop gives the rockets different reds through GetMaterial, from 0.5 at i = 0 to 0.9975
    // at i = 199, and the draw count must stay at two all the same.
    auto m = Material::Lit("M", {1, 0.6f, 0.2f});
    for (int i = 0; i < 200; ++i)
        Put(MeshLibrary::Find("MiniRocket"), {m, m},
            {static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20) * 2}, Vec3::One(), {}, false)
            .GetMaterial()
            ->SetMainColor({0.5f + 0.0025f * i, 0.6f, 0.2f});
    GlFixture::Render(h.engine());
    const RenderStats stats = GlFixture::LastStats(h.engine());
    // Two sub-meshes of one mesh, two materials' worth of state: two instanced draws.
    EXPECT_EQ(stats.drawCalls, 2);
    // A low draw count alone could mean that rockets went missing. Needing over 20000 triangles,
    // more than 100 for each of the 200, shows that the instances were counted in.
    EXPECT_GT(stats.triangles, 200 * 100);
}

// Each part draws an object once, edits it in place and draws it again. The pointer stays the
// same, so a renderer that recognised its uploads by pointer alone would show the old content.
TEST_F(RenderImages, ChangedMeshesAndTexturesAreUploadedAgain) {
    MakeCamera({0, 0, -3}, {0, 0, 0});
    auto texture = std::make_shared<Texture>("Tiny", 2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, {1, 0, 0, 1});
    auto unlit = Material::Create("Flat", ShaderKind::Unlit);
    unlit->SetMainTexture(texture);
    MeshRenderer& quad = Put(PrimitiveType::Quad, {unlit}, {}, Vec3::One() * 3, {}, false);
    auto center = [](const gl::Image& img) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(img.height / 2) * img.width + img.width / 2) * 4];
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    };
    EXPECT_GT(center(GlFixture::Render(h.engine())).r, 0.95f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, {0, 0, 1, 1});
    EXPECT_GT(center(GlFixture::Render(h.engine())).b, 0.95f);
    // Shrink the mesh in place: the centre shows the background.
    auto mesh = Primitives::Generate(PrimitiveType::Quad);
    quad.SetMesh(mesh);
    // Drawn once unchanged so that this mesh has already been uploaded when its vertices change;
    // without this frame the test would only cover a first upload.
    GlFixture::Render(h.engine());
    std::vector<Vertex> vertices = mesh->Vertices();
    // Shrinks the quad to a hundredth and moves it 0.3 aside, 0.9 in the world after the object's
    // scale of 3, well clear of the centre. Old vertices would still put blue above 0.95 there,
    // and the limit of 0.9 relies on the default background being less blue.
    for (Vertex& v : vertices) v.position = v.position * 0.01f + Vec3{0.3f, 0, 0};
    mesh->Set(vertices, mesh->Indices());
    EXPECT_LT(center(GlFixture::Render(h.engine())).b, 0.9f);
}

// A UI canvas on the 1080 x 1920 reference: text with an outline, fill bars, rounded buttons,
// icons, a faded group, and a label on a world canvas.
TEST_F(RenderImages, UiCanvasWithTextFillBarsAndButtons) {
    Sky({0.33f, 0.5f, 0.98f}, {0.6f, 0.82f, 0.9f}, 1.3f, 2.0f);
    MakeCamera({0, 1.5f, -5}, {0, 1, 0});
    GameObject& canvas = h.Create("Canvas");
    canvas.AddComponent<Canvas>();
    // Makes a child of `parent` pinned to an anchor given as a fraction of the parent: {0.5, 1} is
    // its top centre, from where a negative y moves down. Positions and sizes are in units of the
    // 1080 x 1920 reference.
    auto node = [&](GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size) -> GameObject& {
        GameObject& go = h.Create("Node", &parent.transform());
        go.AddComponent<RectTransform>().PinTo(anchor, position, size);
        return go;
    };
    auto image = [](GameObject& go, UiSprite sprite, Color c) -> UiImage& {
        UiImage& i = go.AddComponent<UiImage>();
        i.SetSprite(std::move(sprite));
        i.SetColor(c);
        return i;
    };
    auto text = [](GameObject& go, const char* s, float size, Color c) -> UiText& {
        UiText& t = go.AddComponent<UiText>();
        t.SetText(s);
        t.SetFontSize(size);
        t.SetColor(c);
        t.SetAlign(TextAlign::Center);
        t.SetVAlign(TextVAlign::Middle);
        return t;
    };
    UiText& title = text(node(canvas, {0.5f, 1}, {0, -150}, {1000, 160}), "Apogee 42", 130, {1, 1, 1});
    title.SetEffect(TextEffect::Outline);
    title.SetEffectColor({0.3f, 0.2f, 0.6f});
    title.SetEffectDistance({5, -5});
    // The target is 180 pixels wide, a sixth of the reference, so this 48-unit text is only about
    // 8 pixels high.
    text(node(canvas, {0.5f, 1}, {0, -300}, {1000, 80}), "small print stays legible", 48, {0.15f, 0.15f, 0.3f});
    const float fills[] = {1.0f, 0.6f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        GameObject& bar = node(canvas, {0.5f, 1}, {0, -430.0f - i * 110}, {800, 70});
        image(bar, UiSprite::RoundedRect(35), {1, 1, 1, 0.6f});
        // The fill is 20 units smaller than its bar both ways, leaving an even border of 10, and
        // its corner radius is 10 less so that the curves run parallel.
        UiImage& fill =
            image(node(bar, {0.5f, 0.5f}, {}, {780, 50}), UiSprite::RoundedRect(25), {1, 0.5f + 0.2f * i, 0.25f});
        fill.SetFillMethod(FillMethod::Horizontal);
        // The last bar fills from the right, so both origins are in the picture: a quarter of 780
        // shows as 195 units at the right end.
        fill.SetFillOrigin(i == 2 ? FillOrigin::Right : FillOrigin::Left);
        fill.SetFillAmount(fills[i]);
    }
    const UiIcon icons[] = {UiIcon::Gear, UiIcon::Sound, UiIcon::Vibration, UiIcon::Coin, UiIcon::Bug};
    for (int i = 0; i < 5; ++i) {
        GameObject& button = node(canvas, {0.5f, 0.5f}, {-400.0f + i * 200, 80}, {160, 160});
        image(button, UiSprite::Circle(), {1, 1, 1, 0.95f});
        image(node(button, {0.5f, 0.5f}, {}, {100, 100}), UiSprite::Icon(icons[i]), {0.25f, 0.22f, 0.5f});
    }
    // Radial gauges: a ring and a vertical bar beside it; a faded group below.
    GameObject& ring = node(canvas, {0.5f, 0.5f}, {-250, -200}, {260, 260});
    image(ring, UiSprite::Ring(30), {1, 1, 1, 0.5f});
    UiImage& sweep = image(node(ring, {0.5f, 0.5f}, {}, {260, 260}), UiSprite::Ring(30), {0.35f, 0.9f, 0.55f});
    sweep.SetFillMethod(FillMethod::Radial);
    sweep.SetFillOrigin(FillOrigin::Top);
    sweep.SetFillAmount(0.7f);
    GameObject& column = node(canvas, {0.5f, 0.5f}, {0, -200}, {80, 260});
    image(column, UiSprite::RoundedRect(20), {1, 1, 1, 0.5f});
    UiImage& level = image(node(column, {0.5f, 0.5f}, {}, {80, 260}), UiSprite::RoundedRect(20), {0.3f, 0.7f, 1});
    level.SetFillMethod(FillMethod::Vertical);
    level.SetFillAmount(0.45f);
    GameObject& faded = node(canvas, {0.5f, 0.5f}, {250, -200}, {260, 260});
    // The alpha is set on the group's object alone, yet it has to fade both the panel and the text
    // in the child node.
    faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    image(faded, UiSprite::RoundedRect(40), {1, 0.4f, 0.5f});
    text(node(faded, {0.5f, 0.5f}, {}, {260, 260}), "50%", 80, {1, 1, 1});
    GameObject& play = node(canvas, {0.5f, 0}, {0, 220}, {640, 160});
    image(play, UiSprite::RoundedRect(80), {1, 0.4f, 0.5f});
    image(node(play, {0, 0.5f}, {60, 0}, {90, 90}), UiSprite::Icon(UiIcon::Play), {1, 1, 1});
    text(node(play, {1, 0.5f}, {-50, 0}, {460, 120}), "NEXT LEVEL", 70, {1, 1, 1});
    // A world-space label in front of the camera.
    GameObject& label = h.Create("Label");
    label.transform().SetPosition({0, -0.2f, 0});
    // Turns canvas units into world units: the 200 x 100 label becomes 0.8 x 0.4 in the scene.
    label.transform().SetLocalScale(Vec3::One() * 0.004f);
    label.AddComponent<RectTransform>().SetSizeDelta({200, 100});
    label.AddComponent<Canvas>().SetMode(CanvasMode::World);
    GameObject& bubble = node(label, {0.5f, 0.5f}, {}, {160, 100});
    image(bubble, UiSprite::RoundedRect(50), {1, 0.84f, 0.25f});
    text(node(bubble, {0.5f, 0.5f}, {}, {160, 100}), "+1", 70, {0.45f, 0.2f, 0.1f});
    ExpectMatches("ui_canvas", GlFixture::Render(h.engine()));
    // Everything of the UI in two draws: the world canvas, then the screen.
    EXPECT_EQ(h->Module<RenderWorld>().LastFrame().uiDraws.size(), 2u);
}

// Reads only the source strings, so it runs without the fixture even where there is no GL context.
TEST(GlShaders, AreGlslEs300ThatWebGl2Takes) {
    for (const gl::ShaderSource* s :
         {&gl::kMeshShader, &gl::kSkyShader, &gl::kShadowShader, &gl::kParticleShader, &gl::kUiShader}) {
        // The comparison starts at the first byte and its 16 characters include the line break,
        // because GLSL ES 3.00 wants the version directive on the very first line; even a blank
        // line before it would fail.
        EXPECT_EQ(std::strncmp(s->vertex, "#version 300 es\n", 16), 0) << s->name;
        EXPECT_EQ(std::strncmp(s->fragment, "#version 300 es\n", 16), 0) << s->name;
        // Fragment shaders have no default precision for float in GLSL ES, so each has to declare
        // one. Vertex shaders default to highp and are not checked.
        EXPECT_NE(std::strstr(s->fragment, "precision highp float;"), nullptr) << s->name;
    }
}

}  // namespace
}  // namespace apogee
