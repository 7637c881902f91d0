// Render components in scene files: every field read, bad values reported with their path, and
// copies sharing meshes and materials as prefab instances do.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/fixtures/stand_in_art.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// Loads small scene texts with render components and compares the resulting objects with what the
// text says. Each test passes component JSON to Load, which wraps it in a scene with one object
// named "P"; the test then finds that object by name and reads its components. Broken texts must
// fail to load, log an error naming the bad field and leave no object. The last test copies an
// object built in code and checks what the copy shares. Art and library materials are registered
// before each test, since scene texts refer to them by name.
class RenderFields : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterStandInArt();
        body = Material::Lit("RocketBody", {1, 1, 1});
        MaterialLibrary::Add("RocketBody", body);
    }
    // The library is reached through static calls and outlives the fixture, so an entry left here
    // would be visible to the next test.
    void TearDown() override { MaterialLibrary::Clear(); }

    // Takes one or more component objects as JSON, separated by commas, because the text is pasted
    // straight into the array. The result is the loader's own success flag. The scene path given
    // here is the one error lines are expected to mention.
    bool Load(const std::string& components) {
        const std::string text = R"({"objects": [{"name": "P", "components": [)" + components + "]}]}";
        return SceneLoader::LoadSceneText(h.engine(), "scenes/render.json", text);
    }
    // Gives an empty string when nothing was logged, so it can be streamed into a failure message
    // without a check first.
    std::string LastError() const {
        const auto errors = h.LinesAt(LogLevel::Error);
        return errors.empty() ? "" : errors.back();
    }

    test::Harness h;
    // Kept so that tests can compare pointers and tell the shared library material from an equal
    // copy.
    std::shared_ptr<Material> body;
};

TEST_F(RenderFields, MeshRendererWithLibraryAndInlineMaterials) {
    // The materials list mixes both forms: a plain string is looked up in the library, while an
    // object describes a new material in place.
    ASSERT_TRUE(Load(R"({"type": "MeshRenderer", "mesh": "TwoPart", "castShadows": true, "shadowScale": 1.5,
        "materials": ["RocketBody", {"name": "Face", "shader": "Lit", "color": "#FF8000", "blend": "Alpha",
        "cull": "Off", "colors": {"_EmissionColor": [0.1, 0, 0]}, "floats": {"_Rim": 0.6},
        "textures": {"_MainTex": "Swatch_3"}}]})"))
        << LastError();
    const MeshRenderer* r = h->Find("P")->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetMesh(), test::TwoPartMesh());
    EXPECT_TRUE(r->CastsShadow());
    EXPECT_EQ(r->ShadowScale(), 1.5f);
    ASSERT_EQ(r->SharedMaterials().size(), 2u);
    // Compares pointers: the renderer must hold the library's own material, so a change to that
    // material shows wherever it is used.
    EXPECT_EQ(r->SharedMaterials()[0], body);
    const Material& face = *r->SharedMaterials()[1];
    EXPECT_EQ(face.Name(), "Face");
    // Hex 80 is 128, so green is 128 / 255, and a colour written without alpha becomes opaque.
    EXPECT_EQ(face.MainColor(), (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(face.Blend(), BlendMode::Alpha);
    EXPECT_EQ(face.Cull(), CullMode::Off);
    // The array form also gets an alpha of 1 when it lists three numbers.
    EXPECT_EQ(face.GetColor("_EmissionColor"), (Color{0.1f, 0, 0, 1}));
    EXPECT_FLOAT_EQ(face.GetFloat("_Rim"), 0.6f);
    EXPECT_EQ(face.MainTexture(), test::Swatch(3));
}

TEST_F(RenderFields, CameraLightAndSkyMaterial) {
    // Three components go on the same object, which also shows that Load accepts a comma-separated
    // run of them.
    ASSERT_TRUE(Load(R"({"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.5, "farClipPlane": 400,
        "clearFlags": "SolidColor", "backgroundColor": "#102030", "depthTextureMode": "Depth"},
        {"type": "Light", "color": [1, 0.9, 0.8], "intensity": 1.2},
        {"type": "MeshRenderer", "mesh": "Sphere", "materials": [{"shader": "Sky", "colors": {"_Top": "#441E5E",
        "_Bottom": "#2E2752"}, "floats": {"_mult": 1.06, "_pwer": 1.91}}]})"))
        << LastError();
    GameObject* p = h->Find("P");
    const Camera* c = p->GetComponent<Camera>();
    EXPECT_EQ(c->FieldOfView(), 50);
    EXPECT_EQ(c->NearClipPlane(), 0.5f);
    EXPECT_EQ(c->FarClipPlane(), 400);
    EXPECT_EQ(c->ClearFlags(), CameraClear::SolidColor);
    EXPECT_EQ(c->GetDepthTextureMode(), DepthTextureMode::Depth);
    // Green is the middle pair of "#102030", hex 20 or 32, so about 0.125. The tolerance allows
    // for rounding in the conversion.
    EXPECT_NEAR(c->BackgroundColor().g, 0x20 / 255.0f, 1e-6f);
    EXPECT_EQ(p->GetComponent<Light>()->Intensity(), 1.2f);
    const Material& sky = *p->GetComponent<MeshRenderer>()->SharedMaterial();
    EXPECT_EQ(sky.Shader(), ShaderKind::Sky);
    EXPECT_NEAR(sky.GetColor("_Top").r, 0x44 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sky.GetFloat("_pwer"), 1.91f);
}

TEST_F(RenderFields, ParticleSettingsWithRangesCurvesAndBursts) {
    ASSERT_TRUE(Load(R"({"type": "ParticleSystem", "settings": {"duration": 2, "looping": false,
        "startLifetime": [0.5, 1], "startSpeed": 3, "startColors": ["#FF0000", [0, 0, 1]], "gravityModifier": 0.4,
        "space": "World", "rateOverTime": 0, "bursts": [{"time": 0.1, "count": 12, "cycles": 2}],
        "shape": "Hemisphere", "radius": 0.3, "sizeOverLifetime": [[0, 1], [1, 0]],
        "colorOverLifetime": [[0, "#FFFFFF"], [1, [1, 1, 1, 0]]], "renderMode": "Stretched", "sprite": "Spark",
        "blend": "Additive", "randomSeed": 9}})"))
        << LastError();
    const ParticleSettings& s = h->Find("P")->GetComponent<ParticleSystem>()->Settings();
    EXPECT_EQ(s.duration, 2);
    EXPECT_FALSE(s.looping);
    // A pair in the file gives the two ends of a range.
    EXPECT_EQ(s.startLifetime.min, 0.5f);
    EXPECT_EQ(s.startLifetime.max, 1.0f);
    // A single number sets both ends, so a speed of 3 becomes the range 3 to 3.
    EXPECT_EQ(s.startSpeed.min, 3);
    EXPECT_EQ(s.startSpeed.max, 3);
    // The two colours are written differently, one as hex and one as an array, and both must be
    // kept.
    ASSERT_EQ(s.startColors.size(), 2u);
    EXPECT_EQ(s.space, ParticleSpace::World);
    ASSERT_EQ(s.bursts.size(), 1u);
    EXPECT_EQ(s.bursts[0].count, 12);
    EXPECT_EQ(s.bursts[0].cycles, 2);
    EXPECT_EQ(s.shape, ParticleShape::Hemisphere);
    // The keys run from 1 at time 0 to 0 at time 1, so a straight line between them gives 1 - 0.25
    // = 0.75.
    EXPECT_EQ(s.sizeOverLifetime.Evaluate(0.25f), 0.75f);
    // Alpha falls from 1 to 0 across the gradient, which leaves half of it at the midpoint.
    EXPECT_EQ(s.colorOverLifetime.Evaluate(0.5f).a, 0.5f);
    EXPECT_EQ(s.renderMode, ParticleRenderMode::Stretched);
    EXPECT_EQ(s.sprite, ParticleSprite::Spark);
    EXPECT_EQ(s.blend, BlendMode::Additive);
    EXPECT_EQ(s.randomSeed, 9u);
    EXPECT_EQ(s.maxParticles, 1000) << "fields the file leaves out keep their defaults";
}

// One component that must be refused, with the piece of the error line that tells a scene author
// where to look.
struct BadRender {
    const char* what;
    const char* component;
    const char* fragment;  // expected inside the one error line
};
// Listed (and named in ctest) by what it checks, not by a dump of its bytes.
void PrintTo(const BadRender& c, std::ostream* os) { *os << c.what; }

// Some fragments are message text and others are field paths. In a path, list entries are numbered
// from zero, so "materials[0].shader" is the shader of the first material.
const BadRender kBad[] = {
    {"unknown mesh", R"({"type": "MeshRenderer", "mesh": "Teapot"})", "unknown mesh \"Teapot\""},
    {"unknown library material", R"({"type": "MeshRenderer", "materials": ["Nope"]})", "no material named \"Nope\""},
    {"unknown material field", R"({"type": "MeshRenderer", "materials": [{"colour": [1, 0, 0]}]})",
     "unknown material field \"colour\""},
    {"bad shader name", R"({"type": "MeshRenderer", "materials": [{"shader": "Toon"}]})", "materials[0].shader"},
    {"unknown texture", R"({"type": "MeshRenderer", "materials": [{"textures": {"_MainTex": "Face_Grin"}}]})",
     "no texture named \"Face_Grin\""},
    {"bad float", R"({"type": "MeshRenderer", "materials": [{"floats": {"_Rim": "high"}}]})", "floats._Rim"},
    {"bad range", R"({"type": "ParticleSystem", "settings": {"startSize": [1, 2, 3]}})", "settings.startSize"},
    {"bad curve", R"({"type": "ParticleSystem", "settings": {"sizeOverLifetime": [[0]]}})", "sizeOverLifetime[0]"},
    {"bad gradient", R"({"type": "ParticleSystem", "settings": {"colorOverLifetime": [[0, "pink-ish"]]}})",
     "colorOverLifetime[0]"},
    {"unknown camera mode", R"({"type": "Camera", "depthTextureMode": "Stereo"})", "depthTextureMode"},
};

// Adds the parameter through WithParamInterface because RenderFields is already a gtest Test;
// TestWithParam would bring in that base a second time and make it ambiguous.
class RenderFieldErrors : public RenderFields, public ::testing::WithParamInterface<BadRender> {};

TEST_P(RenderFieldErrors, NameTheFieldAndLeaveNothingBehind) {
    const BadRender& c = GetParam();
    EXPECT_FALSE(Load(c.component)) << c.what;
    // A fragment that is absent gives npos, and the whole error line is then printed to show what
    // was reported instead.
    EXPECT_NE(LastError().find(c.fragment), std::string::npos) << c.what << ": " << LastError();
    EXPECT_NE(LastError().find("render.json"), std::string::npos);
    // A refused component must take its object with it, or a half-built "P" would stay in the
    // scene.
    EXPECT_EQ(h->Find("P"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(RenderFields, RenderFieldErrors, ::testing::ValuesIn(kBad));

TEST_F(RenderFields, CopiesShareMeshesAndMaterialsAndKeepParticleSettings) {
    GameObject& original = h.Create("Effect");
    auto& r = original.AddComponent<MeshRenderer>(Primitives::Get(PrimitiveType::Ring), body);
    r.SetCastShadow(true);
    ParticleSettings s;
    // With no steady emission, the burst below is the sole source of particles and the count at
    // the end is exact.
    s.rateOverTime = 0;
    // In order: time 0, 25 particles, 1 cycle, interval 0.1. With a single cycle the interval has
    // nothing to space out.
    s.bursts = {{0, 25, 1, 0.1f}};
    s.sprite = ParticleSprite::Ring;
    original.AddComponent<ParticleSystem>(s);
    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr) << LastError();
    const auto* rc = copy->GetComponent<MeshRenderer>();
    // Mesh and material are compared as pointers, since a copy is meant to refer to the same
    // assets and not duplicate them.
    EXPECT_EQ(rc->GetMesh(), r.GetMesh());
    EXPECT_EQ(rc->SharedMaterial(), body);
    EXPECT_TRUE(rc->CastsShadow());
    auto* pc = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(pc->Settings().sprite, ParticleSprite::Ring);
    // One step is enough for the burst at time 0 to fire, giving 1 cycle of 25 particles in the
    // copy's own system.
    h.Step();
    EXPECT_EQ(pc->ParticleCount(), 25) << "the copy plays on its own";
}

}  // namespace
}  // namespace apogee
