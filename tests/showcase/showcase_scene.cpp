/*
 * Assembles one fixed scene out of shared materials, simple meshes, particles and UI objects.
 * Build sets up the art and render settings first, then places objects through the Solid helpers,
 * which attach a mesh and materials to a new engine object. One seeded random sequence runs
 * through the placement code, so the order of the calls is part of the result. Animation comes
 * from two small components that are attached only when the options ask for it, and particles and
 * HUD are added last under the rocket's transforms.
 */
#include "showcase/showcase_scene.h"

#include <cmath>
#include <memory>

#include "art/art_register.h"
#include "art/face_textures.h"
#include "engine/core/random.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace apogee {
namespace {

// Turns its object around an axis, and bobs it when asked.
class Spin final : public Component {
    APOGEE_COMPONENT(Spin, Component)
public:
    // A bob of zero leaves the position alone, so the object can still be moved by other code;
    // above zero, Update rewrites the position every frame.
    Spin(Vec3 degreesPerSecond, float bob) : m_speed(degreesPerSecond), m_bob(bob) {}
    // The bob swings around the position held when Start runs, so the object must be placed before
    // then.
    void Start() override { m_base = transform().LocalPosition(); }
    void Update() override {
        const float t = engine().time().GameTime();
        // Scaling by the frame time keeps the speed independent of frame rate: 90 degrees per
        // second over a 0.1 s frame turns 9 degrees.
        transform().Rotate(m_speed * engine().time().DeltaTime());
        // Computed from the stored base and absolute time, not added to the current position, so
        // no drift builds up. One cycle takes 2π / 2.2, about 2.9 s.
        if (m_bob > 0) transform().SetLocalPosition(m_base + Vec3{0, std::sin(t * 2.2f) * m_bob, 0});
    }

private:
    Vec3 m_speed;
    float m_bob;
    Vec3 m_base;
};

// Sways the rocket from side to side as if steered.
class Sway final : public Component {
    APOGEE_COMPONENT(Sway, Component)
public:
    void Update() override {
        const float t = engine().time().GameTime();
        // Replaces the whole local position, y and z included, so a swaying object has to sit at
        // its parent's origin. Offsets belong on its children.
        transform().SetLocalPosition({std::sin(t * 0.9f) * 1.6f, 0, 0});
        // The roll follows the cosine, the rate of change of the sine above, so it peaks where the
        // sideways speed does. At t = 0 x is 0 and the roll -6 degrees; at about 1.75 s x is 1.6
        // and the roll 0.
        transform().SetLocalEulerAngles({0, 0, -std::cos(t * 0.9f) * 6.0f});
    }
};

// Objects built from the same entry point at the same material, so changing one at run time
// changes the look of them all.
struct Palette {
    std::shared_ptr<Material> white, red, orange, yellow, pink, purple, teal, track, rail, water, pad, cloud, planet;
    std::shared_ptr<Material> face;
};

// Sets the rim on each material explicitly; the default of 0.35 holds unless a caller passes its
// own, as the track, water, cloud and planet do.
std::shared_ptr<Material> Lit(const char* name, Color c, float rim = 0.35f) {
    auto m = Material::Lit(name, c);
    m->SetFloat("_Rim", rim);
    return m;
}

Palette MakePalette() {
    Palette p;
    p.white = Lit("White", {0.97f, 0.97f, 1.0f});
    p.red = Lit("Red", {1.0f, 0.3f, 0.36f});
    p.orange = Lit("Orange", {1.0f, 0.6f, 0.2f});
    p.yellow = Lit("Yellow", {1.0f, 0.84f, 0.25f});
    p.pink = Lit("Pink", {1.0f, 0.45f, 0.72f});
    p.purple = Lit("Purple", {0.58f, 0.42f, 1.0f});
    p.teal = Lit("Teal", {0.2f, 0.85f, 0.8f});
    p.track = Lit("Track", {1.0f, 0.95f, 0.88f}, 0.1f);
    p.rail = Lit("Rail", {0.45f, 0.55f, 1.0f});
    p.water = Lit("Water", {0.32f, 0.78f, 0.98f}, 0.0f);
    p.water->SetFloat("_Gloss", 0.0f);
    p.pad = Lit("Pad", {0.86f, 0.88f, 0.98f});
    p.cloud = Lit("Cloud", {1.0f, 1.0f, 1.0f}, 0.6f);
    p.cloud->SetFloat("_Shade", 0.2f);
    p.planet = Lit("Planet", {0.55f, 0.9f, 0.55f}, 0.6f);
    p.face = Lit("Face", {1.0f, 0.96f, 0.9f});
    p.face->SetMainTexture(FaceTextures::Get(FaceExpression::Smile));
    return p;
}

// The position in `materials` is the mesh's material slot, so the order matters. Position, scale
// and angles are local to `parent`; with no parent the object stands at the top level.
GameObject& Solid(Engine& e, const char* name, std::shared_ptr<Mesh> mesh,
                  std::vector<std::shared_ptr<Material>> materials, Vec3 position, Vec3 scale = Vec3::One(),
                  Vec3 euler = {}, Transform* parent = nullptr, bool shadow = true) {
    GameObject& go = e.CreateGameObject(name, parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    go.transform().SetLocalEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetMesh(std::move(mesh));
    r.SetSharedMaterials(std::move(materials));
    r.SetCastShadow(shadow);
    return go;
}

// Resolves the primitive to its mesh and hands everything on, so both overloads place and render
// objects the same way.
GameObject& Solid(Engine& e, const char* name, PrimitiveType mesh, std::vector<std::shared_ptr<Material>> materials,
                  Vec3 position, Vec3 scale = Vec3::One(), Vec3 euler = {}, Transform* parent = nullptr,
                  bool shadow = true) {
    return Solid(e, name, Primitives::Get(mesh), std::move(materials), position, scale, euler, parent, shadow);
}

// Build passes the rocket's Stack here, a child of the swaying object, so the smoke emitter moves
// with the sway while the confetti stays at a fixed place.
void AddParticles(Engine& e, Transform& rocket) {
    // Smoke trail left behind in the world as the rocket sways.
    GameObject& smoke = e.CreateGameObject("SmokeTail", &rocket);
    smoke.transform().SetLocalPosition({0, 0.05f, 0});
    smoke.transform().SetLocalEulerAngles({-12, 180, 0});
    ParticleSettings s;
    s.startLifetime = {0.9f, 1.3f};
    s.startSpeed = {1.5f, 2.2f};
    s.startSize = {0.45f, 0.7f};
    s.startColor = {0.97f, 0.98f, 1.0f, 1.0f};
    // With lives of 0.9 to 1.3 s, 28 particles a second keep roughly 25 to 36 alive at once.
    s.rateOverTime = 28;
    s.angle = 12;
    s.radius = 0.15f;
    s.space = ParticleSpace::World;
    s.sizeOverLifetime.keys = {{0, 0.6f}, {1, 1.8f}};
    // Alpha reaches 0 at the last key, so a puff fades away instead of popping out.
    s.colorOverLifetime.keys = {{0, {1, 1, 1, 1}}, {0.5f, {0.95f, 0.95f, 1, 0.8f}}, {1, {0.85f, 0.88f, 1, 0}}};
    smoke.AddComponent<ParticleSystem>(s);

    // Confetti over the pick-ups ahead.
    GameObject& confetti = e.CreateGameObject("Confetti");
    confetti.transform().SetLocalPosition({0, 1.5f, 9});
    confetti.transform().SetLocalEulerAngles({-90, 0, 0});
    ParticleSettings c;
    c.duration = 2.5f;
    c.startLifetime = {1.6f, 2.4f};
    c.startSpeed = {4, 7};
    c.startSize = {0.16f, 0.26f};
    c.startRotation = {0, 360};
    c.angularVelocity = {-360, 360};
    c.startColors = {{1, 0.3f, 0.4f}, {1, 0.8f, 0.2f}, {0.3f, 0.8f, 1}, {0.6f, 0.4f, 1}, {0.3f, 0.9f, 0.5f}};
    c.gravityModifier = 0.35f;
    c.drag = 0.6f;
    // No steady emission: the burst below is the only source of confetti.
    c.rateOverTime = 0;
    c.bursts = {{0.0f, 70, 1, 0.1f}};
    c.angle = 35;
    c.radius = 0.2f;
    c.sprite = ParticleSprite::Square;
    c.space = ParticleSpace::World;
    c.colorOverLifetime.keys = {{0, {1, 1, 1, 1}}, {0.8f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    confetti.AddComponent<ParticleSystem>(c);
}

// UI helpers: an object with a rect pinned at `anchor` of its parent.
GameObject& UiNode(Engine& e, const char* name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    // Anchors are fractions of the parent, with {0.5, 1} the middle of its top edge, so offsets
    // from the top or right edge are negative to move inwards.
    GameObject& go = e.CreateGameObject(name, &parent);
    go.AddComponent<RectTransform>().PinTo(anchor, position, size);
    return go;
}

UiImage& Shape(GameObject& go, UiSprite sprite, Color color) {
    UiImage& image = go.AddComponent<UiImage>();
    image.SetSprite(std::move(sprite));
    image.SetColor(color);
    return image;
}

// Text is always centred vertically; only the horizontal alignment varies. The returned reference
// lets a caller add effects, as the level title does.
UiText& Label(GameObject& go, const char* text, float size, Color color, TextAlign align = TextAlign::Center) {
    UiText& t = go.AddComponent<UiText>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlign(align);
    t.SetVAlign(TextVAlign::Middle);
    return t;
}

// The in-game HUD: level and progress at the top, money, the settings button, the fuel gauge and
// the start prompt; a stage label floating beside the rocket in the world.
void AddHud(Engine& e, Transform& rocket) {
    GameObject& canvasObject = e.CreateGameObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    Transform& root = canvasObject.transform();
    const Color ink{0.22f, 0.2f, 0.42f};
    const Color white{1, 1, 1};

    GameObject& level = UiNode(e, "Level", root, {0.5f, 1}, {0, -120}, {600, 90});
    UiText& levelText = Label(level, "Level 12", 64, white);
    levelText.SetEffect(TextEffect::Outline);
    levelText.SetEffectColor({0.25f, 0.22f, 0.55f, 0.9f});
    levelText.SetEffectDistance({3, -3});

    GameObject& progress = UiNode(e, "Progress", root, {0.5f, 1}, {0, -210}, {640, 44});
    Shape(progress, UiSprite::RoundedRect(22), {1, 1, 1, 0.55f});
    // The bar is 12 units smaller than its 640 by 44 track both ways, an even margin of 6. Each
    // corner radius is half the height (22 of 44, 16 of 32), which makes the ends fully round;
    // keep that ratio when resizing.
    GameObject& progressFill = UiNode(e, "Fill", progress.transform(), {0, 0.5f}, {6, 0}, {628, 32});
    UiImage& fill = Shape(progressFill, UiSprite::RoundedRect(16), {1, 0.55f, 0.25f});
    fill.SetFillMethod(FillMethod::Horizontal);
    fill.SetFillAmount(0.62f);

    GameObject& money = UiNode(e, "Money", root, {1, 1}, {-40, -60}, {300, 80});
    Shape(money, UiSprite::RoundedRect(40), {0.2f, 0.18f, 0.4f, 0.45f});
    GameObject& coin = UiNode(e, "Coin", money.transform(), {0, 0.5f}, {8, 0}, {64, 64});
    Shape(coin, UiSprite::Icon(UiIcon::Coin), {1, 0.82f, 0.2f});
    GameObject& amount = UiNode(e, "Amount", money.transform(), {1, 0.5f}, {-24, 0}, {200, 70});
    Label(amount, "1,250", 48, white, TextAlign::Right);

    GameObject& settings = UiNode(e, "Settings", root, {0, 1}, {40, -40}, {110, 110});
    Shape(settings, UiSprite::Circle(), {1, 1, 1, 0.92f});
    settings.AddComponent<UiButton>();
    GameObject& gear = UiNode(e, "Gear", settings.transform(), {0.5f, 0.5f}, {}, {70, 70});
    Shape(gear, UiSprite::Icon(UiIcon::Gear), ink);

    // Fuel: a ring gauge with a radial fill on the left edge.
    GameObject& fuel = UiNode(e, "Fuel", root, {0, 0.5f}, {40, 240}, {130, 130});
    Shape(fuel, UiSprite::Ring(14), {1, 1, 1, 0.5f});
    UiImage& fuelFill = Shape(UiNode(e, "FuelFill", fuel.transform(), {0.5f, 0.5f}, {}, {130, 130}), UiSprite::Ring(14),
                              {0.35f, 0.9f, 0.55f});
    fuelFill.SetFillMethod(FillMethod::Radial);
    fuelFill.SetFillOrigin(FillOrigin::Top);
    // This fraction and the "4/10" text are separate constants, so change them together.
    fuelFill.SetFillAmount(0.4f);
    GameObject& fuelText = UiNode(e, "FuelText", fuel.transform(), {0.5f, 0.5f}, {}, {120, 60});
    Label(fuelText, "4/10", 38, white);

    GameObject& play = UiNode(e, "Play", root, {0.5f, 0}, {0, 260}, {560, 140});
    Shape(play, UiSprite::RoundedRect(70), {1, 0.4f, 0.5f});
    play.AddComponent<UiButton>();
    GameObject& playIcon = UiNode(e, "PlayIcon", play.transform(), {0, 0.5f}, {40, 0}, {80, 80});
    Shape(playIcon, UiSprite::Icon(UiIcon::Play), white);
    GameObject& playText = UiNode(e, "PlayText", play.transform(), {1, 0.5f}, {-40, 0}, {400, 100});
    Label(playText, "TAP TO PLAY", 56, white);

    // The stage label beside the rocket: a world canvas, 100 canvas units to a world unit.
    GameObject& label = e.CreateGameObject("NumberCanvas", &rocket);
    label.transform().SetLocalPosition({0.95f, 3.7f, 0});
    // At this scale the 200 by 100 canvas measures 1.3 by 0.65 world units. Being a child of the
    // rocket, it sways and tilts along with it.
    label.transform().SetLocalScale(Vec3::One() * 0.0065f);
    label.AddComponent<RectTransform>().SetSizeDelta({200, 100});
    label.AddComponent<Canvas>().SetMode(CanvasMode::World);
    GameObject& bubble = UiNode(e, "Bubble", label.transform(), {0.5f, 0.5f}, {}, {150, 90});
    Shape(bubble, UiSprite::RoundedRect(45), {1, 0.84f, 0.25f});
    Label(UiNode(e, "Plus", bubble.transform(), {0.5f, 0.5f}, {}, {150, 90}), "+1", 60, {0.45f, 0.2f, 0.1f});
}

}  // namespace

int ShowcaseScene::Build(Engine& e, const ShowcaseOptions& options) {
    // Comes before the face texture and the named meshes are looked up. Build runs again on each
    // load of the registered scene, so this call has to tolerate repetition.
    RegisterArt();
    RenderWorld& world = e.Module<RenderWorld>();
    RenderSettings& rs = world.Settings();
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogColor = {0.514f, 0.725f, 0.831f};  // 83B9D4, the second environment's
    // Linear fog grows evenly between the two distances: something 85 units away, halfway from 20
    // to 150, is half fogged.
    rs.fogStartDistance = 20;
    rs.fogEndDistance = 150;
    rs.ambientSkyColor = {0.78f, 0.8f, 1.0f};
    rs.ambientGroundColor = {0.62f, 0.55f, 0.78f};
    const Palette p = MakePalette();

    GameObject& sun = e.CreateGameObject("Sun");
    sun.transform().SetLocalEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().SetColor({1.0f, 0.97f, 0.92f});

    // The sky: its renderer's material drives the gradient behind everything.
    GameObject& env = e.CreateGameObject("Environment");
    auto sky = Material::Create("Sky", ShaderKind::Sky);
    sky->SetColor("_Top", {0.33f, 0.5f, 0.98f});
    sky->SetColor("_Bottom", {0.6f, 0.82f, 0.9f});
    sky->SetFloat("_mult", 1.6f);
    sky->SetFloat("_pwer", 5.0f);
    // Casts no shadow, since the sphere encloses the whole scene.
    Solid(e, "Sky", PrimitiveType::Sphere, {sky}, {}, Vec3::One() * 900, {}, &env.transform(), false);

    // Starts at 1 for the sky, which was made by calling Solid directly. Everything after it must
    // go through the lambda to be counted.
    int renderers = 1;
    // Arguments pass through deduced parameters, which cannot take a bare braced list; that is why
    // the calls below spell out Vec3{...} and std::vector{...}. Trailing arguments left out still
    // get Solid's defaults.
    auto solid = [&](auto&&... args) -> GameObject& {
        ++renderers;
        return Solid(e, std::forward<decltype(args)>(args)...);
    };

    solid("Water", PrimitiveType::Plane, std::vector{p.water}, Vec3{0, -0.6f, 60}, Vec3{400, 1, 400}, Vec3{}, nullptr,
          false);
    // For a box mesh one unit in size, the top lies at y = 0, the level the course objects stand
    // on, and the length runs from z = -15 to 95.
    solid("Track", PrimitiveType::RoundedBox, std::vector{p.track}, Vec3{0, -0.5f, 40}, Vec3{8, 1, 110}, Vec3{},
          nullptr, false);
    for (float side : {-1.0f, 1.0f})
        solid("Rail", PrimitiveType::RoundedBox, std::vector{p.rail}, Vec3{side * 4.2f, -0.15f, 40},
              Vec3{0.5f, 0.5f, 110}, Vec3{}, nullptr, false);

    // The rocket: a bottom piece, three stages and the nose with the face in material slot 1.
    GameObject& rocket = e.CreateGameObject("Rocket");
    if (options.animate) rocket.AddComponent<Sway>();
    // The pieces hang on this inner object, so their heights stay untouched when Sway rewrites the
    // rocket's own transform.
    GameObject& stack = e.CreateGameObject("Stack", &rocket.transform());
    solid("Bottom", MeshLibrary::Find("RocketBottom"), std::vector{p.white, p.red}, Vec3{0, 0.25f, 0}, Vec3::One(),
          Vec3{}, &stack.transform());
    const std::shared_ptr<Material> trims[] = {p.orange, p.teal, p.purple};
    // Pieces are 0.8 apart: the stages land at y = 1.05, 1.85 and 2.65, and the nose, as the
    // fourth step, at 3.45. The loop starts at 1 because the bottom piece is step 0, hence trims[i
    // - 1].
    for (int i = 1; i <= 3; ++i)
        solid("Stage", MeshLibrary::Find("RocketStage"), std::vector{p.white, trims[i - 1]},
              Vec3{0, 0.25f + 0.8f * i, 0}, Vec3::One(), Vec3{}, &stack.transform());
    solid("Nose", MeshLibrary::Find("NoseCone"), std::vector{p.red, p.face}, Vec3{0, 0.25f + 0.8f * 4, 0}, Vec3::One(),
          Vec3{}, &stack.transform());

    // Pick-ups ahead, in rows, spinning slowly.
    Random random(7);
    auto pickup = [&](Vec3 at) {
        GameObject& m = solid("MinRocket", MeshLibrary::Find("MiniRocket"), std::vector{p.yellow, p.orange}, at,
                              Vec3::One() * 1.6f, Vec3{0, random.Range(0.0f, 360.0f), 0});
        if (options.animate) m.AddComponent<Spin>(Vec3{0, 90, 0}, 0.0f);
    };
    for (int row = 0; row < 4; ++row)
        for (int i = -1; i <= 1; ++i) pickup({static_cast<float>(i) * 1.6f, 0, 7.0f + row * 2.2f});

    // Walls of stacked blocks, a standing gear and hoops.
    for (int i = 0; i < 3; ++i)
        for (int h = 0; h <= i; ++h)
            solid("ObstacleWall", PrimitiveType::RoundedBox, std::vector{h % 2 ? p.purple : p.pink},
                  Vec3{-2.6f + i * 2.6f, 0.5f + h * 1.02f, 20}, Vec3{2.4f, 1, 1});
    GameObject& gear = solid("ObstacleGear", PrimitiveType::Gear, std::vector{p.purple}, Vec3{2.4f, 1.6f, 28},
                             Vec3::One() * 3.2f, Vec3{90, 0, 0});
    if (options.animate) gear.AddComponent<Spin>(Vec3{0, 70, 0}, 0.0f);
    for (int i = 0; i < 3; ++i)
        solid("Hoop", PrimitiveType::Torus, std::vector{i % 2 ? p.teal : p.yellow}, Vec3{-2.0f, 1.8f, 30.0f + i * 3},
              Vec3::One() * 3, Vec3{90, 0, 0});

    // The launch pad and a planet waiting above it.
    solid("LaunchPad", PrimitiveType::Cylinder, std::vector{p.pad}, Vec3{0, -0.2f, 44}, Vec3{6, 0.6f, 6}, Vec3{},
          nullptr, false);
    solid("PadRing", PrimitiveType::Ring, std::vector{p.yellow}, Vec3{0, 0.12f, 44}, Vec3{6.3f, 2, 6.3f}, Vec3{},
          nullptr, false);
    GameObject& planet = solid("Planet", PrimitiveType::Sphere, std::vector{p.planet}, Vec3{9, 26, 95},
                               Vec3::One() * 14, Vec3{}, nullptr, false);
    // Scale and position are relative to the planet: 1.7 times its 14 gives a world scale of 23.8,
    // centred on it.
    solid("PlanetRing", PrimitiveType::Torus, std::vector{p.yellow}, Vec3{}, Vec3{1.7f, 1.7f, 1.7f}, Vec3{12, 0, 18},
          &planet.transform(), false);

    // Puffy clouds along both sides.
    for (int i = 0; i < 8; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        // Braces guarantee left-to-right evaluation, so x is drawn before y; parentheses would
        // leave the order of the draws open. Even clusters go left and odd ones right, beyond the
        // rails.
        const Vec3 at{side * random.Range(9.0f, 14.0f), random.Range(-0.5f, 1.5f), 6.0f + i * 9.0f};
        for (int k = 0; k < 3; ++k)
            solid("Cloud", PrimitiveType::Sphere, std::vector{p.cloud},
                  at + Vec3{k * 1.3f - 1.3f, k == 1 ? 0.6f : 0, 0}, Vec3::One() * (k == 1 ? 3.0f : 2.2f), Vec3{},
                  nullptr, false);
    }

    // Extra pick-ups and blocks for benchmarks.
    for (int i = 0; i < options.extraObjects; ++i) {
        // Extras draw last, so asking for them leaves the rest of the layout as it was. They are
        // not kept clear of other objects.
        const Vec3 at{random.Range(-3.5f, 3.5f), 0, random.Range(4.0f, 80.0f)};
        // Every third extra is a block: of 10, indices 0, 3, 6 and 9 are blocks and the other six
        // pick-ups. The 0.5 lift rests a block on y = 0.
        if (i % 3 == 0)
            solid("Block", PrimitiveType::RoundedBox, std::vector{i % 2 ? p.pink : p.purple}, at + Vec3{0, 0.5f, 0},
                  Vec3{1, 1, 1});
        else
            pickup(at);
    }

    if (options.particles) AddParticles(e, stack.transform());
    if (options.hud) AddHud(e, rocket.transform());

    GameObject& cam = e.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition({0, 6.5f, -8.5f});
    // Needs the position set first, since the direction is worked out from where the camera
    // stands.
    cam.transform().LookAt({0, 1.2f, 7});
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetFieldOfView(60);
    camera.SetClipPlanes(0.3f, 400);
    // Without extras this is 60, and each extra adds one. Particle systems and UI are not
    // included.
    return renderers;
}

void ShowcaseScene::Register(Engine& engine, const ShowcaseOptions& options) {
    // The options are copied into the callback because it runs at a later load, when the caller's
    // object, or the default temporary, may be gone.
    engine.RegisterScene(kName, [options](Engine& e) {
        Build(e, options);
        return true;
    });
}

}  // namespace apogee
