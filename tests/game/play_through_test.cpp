// The whole game through the real engine and content: launch at "Loading", play level 1 along a
// scripted path, see the result screen, go on to level 2 and play it from the reloaded scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "gameplay/character_control.h"
#include "gameplay/planet.h"
#include "harness/harness.h"
#include "screens/game_components.h"

namespace apogee {
namespace {

constexpr float kScreenW = 1080;
constexpr float kScreenH = 1920;
constexpr Vec2 kOpenSky{540, 1200};  // a point of the home screen with no button on it

// The game as a player meets it: a phone-sized screen, touches, and what is on the screen.
class PlayedGame {
public:
    PlayedGame() {
        RegisterGameComponents();
        h.engine().input().SetScreenSize(static_cast<int>(kScreenW), static_cast<int>(kScreenH));
    }

    mutable test::Harness h{{.echoLog = std::getenv("APOGEE_ECHO_LOG") != nullptr}};

    CharacterControl* Rocket() const { return h.engine().FindObjectOfType<CharacterControl>(); }
    // An object by its path of names from a root object ("Canvas/HomePanel/Header/LevelText").
    GameObject* Object(std::string_view path) const {
        size_t slash = path.find('/');
        GameObject* o = h.engine().Find(path.substr(0, slash));
        while (o && slash != std::string_view::npos) {
            path = path.substr(slash + 1);
            slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            GameObject* child = nullptr;
            for (Transform* t : o->transform().Children())
                if (t->gameObject().Name() == name) child = &t->gameObject();
            o = child;
        }
        return o;
    }
    bool Shown(std::string_view path) const {
        GameObject* o = Object(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Text(std::string_view path) const {
        GameObject* o = Object(path);
        UiText* text = o ? o->GetComponent<UiText>() : nullptr;
        return text ? text->Text() : "<no text at " + std::string(path) + ">";
    }
    void TapOn(std::string_view path) {
        GameObject* o = Object(path);
        RectTransform* rect = o ? o->GetComponent<RectTransform>() : nullptr;
        ASSERT_NE(rect, nullptr) << path;
        h.Tap(rect->ScreenRect().Center());
    }
    // Steps until `done` holds, for at most `seconds` of game time; true when it held.
    template <class Pred>
    bool StepUntil(Pred done, float seconds) {
        const double end = Now() + seconds;
        while (!done()) {
            if (Now() > end) return false;
            h.Step();
        }
        return true;
    }
    double Now() const { return h.engine().time().GameTimePrecise(); }
    // A sideways drag that moves the rocket `units` across its lane (the screen's width is 8).
    void Steer(float units) {
        const float pixels = units / 8.0f * kScreenW;
        const Vec2 from{kScreenW / 2 - pixels / 2, 700};
        h.Drag(from, from + Vec2{pixels, 0}, 6);
    }
    Vec3 RocketAt() const { return Rocket()->transform().Position(); }
    // Where a point of the world shows: x, y from 0 to 1 across and up the screen, z its depth.
    Vec3 OnScreen(Vec3 world) const { return Camera::Main(h.engine())->WorldToViewportPoint(world); }
    int Stages() const { return Rocket()->m_iCurRocketFloorCount; }
    bool Climbing() const { return Rocket()->m_bIsMoveUp; }

    // Starts the run with a touch on the open sky and checks that the rocket runs.
    void StartRun() {
        h.Tap(kOpenSky);
        const float z = RocketAt().z;
        h.StepSeconds(1);
        EXPECT_GT(RocketAt().z, z + 4) << "the first touch outside the buttons starts the run";
    }
};

TEST(PlayThrough, LevelOneThenLevelTwoFromTheLoadingScreen) {
    PlayedGame g;
    ASSERT_TRUE(g.h.engine().LoadSceneNow("Loading"));
    ASSERT_TRUE(g.StepUntil([&] { return g.Rocket() != nullptr; }, 2)) << "the play scene did not start";
    g.h.StepSeconds(0.5f);

    // Level 1 on a fresh install: the home screen, the first layout in the first environment.
    EXPECT_TRUE(g.Shown("Canvas/HomePanel"));
    EXPECT_EQ(g.Text("Canvas/HomePanel/Header/LevelText"), "Level 1");
    EXPECT_TRUE(g.Shown("GameScene/Level1"));
    EXPECT_FALSE(g.Shown("GameScene/Level2"));
    EXPECT_TRUE(g.Shown("GameScene/Environment0"));
    EXPECT_FALSE(g.Shown("GameScene/Environment1"));
    EXPECT_EQ(g.Stages(), 1);

    // The middle line, a swerve right for the outer pick-up of the second row, and back to the
    // middle through the gap of the wall; then the second middle line and the last row.
    g.StartRun();
    ASSERT_TRUE(g.StepUntil([&] { return g.RocketAt().z > 20; }, 10));
    EXPECT_EQ(g.Stages(), 4) << "three pick-ups on the middle line";
    g.Steer(1.6f);
    EXPECT_NEAR(g.RocketAt().x, 1.6f, 0.05f);
    ASSERT_TRUE(g.StepUntil([&] { return g.RocketAt().z > 31; }, 10));
    EXPECT_EQ(g.Stages(), 5) << "the outer pick-up of the row";
    g.Steer(-1.6f);
    EXPECT_NEAR(g.RocketAt().x, 0.0f, 0.05f);
    // From the arrival (the pad's trigger ends the steering) to the lift-off, the launch camera,
    // which looks straight ahead, keeps the rocket in the middle of the picture, not at its edge.
    ASSERT_TRUE(g.StepUntil([&] { return !g.Rocket()->m_bIsMoveHorizontal; }, 25)) << "the rocket reached the pad";
    g.h.StepSeconds(0.5f);  // the camera's approach
    float leftmost = 1, rightmost = 0;
    ASSERT_TRUE(g.StepUntil(
        [&] {
            const float x = g.OnScreen(g.RocketAt() + Vec3{0, 1, 0}).x;
            leftmost = std::min(leftmost, x);
            rightmost = std::max(rightmost, x);
            return g.Climbing();
        },
        10))
        << "the rocket lifted off";
    EXPECT_GT(leftmost, 0.3f);
    EXPECT_LT(rightmost, 0.8f);
    EXPECT_EQ(g.Stages(), 9) << "no stage lost in the gap of the wall";

    // Nine stages climb far past the planet of level 1: it lands, and the result screen follows
    // the finish (sent after the second of the landing glide) by 2 s.
    ASSERT_TRUE(g.StepUntil([&] { return !g.Climbing(); }, 15)) << "the rocket reached the planet";
    const double landed = g.Now();
    EXPECT_GT(g.RocketAt().y, 60.0f);
    g.StepUntil([&] { return g.Shown("Canvas/ResultPanel"); }, 2.8f);
    EXPECT_FALSE(g.Shown("Canvas/ResultPanel")) << "shown too early, " << g.Now() - landed << " s after landing";
    ASSERT_TRUE(g.StepUntil([&] { return g.Shown("Canvas/ResultPanel"); }, 0.5f));
    EXPECT_NEAR(g.Now() - landed, 3.0, 0.1) << "1 s glide, then 2 s to the result screen";
    EXPECT_EQ(g.Text("Canvas/ResultPanel/ResultBtn/Text"), "NEXT");
    // The landed nose is in the picture, on the globe's side that faces the climb camera (which
    // looks up from below), so the globe does not hide it, the flag or the confetti.
    const Planet* planet = g.h.engine().FindObjectOfType<Planet>();
    ASSERT_NE(planet, nullptr);
    const Vec3 nose = g.Rocket()->rocketUp->Position();
    const Vec3 seen = g.OnScreen(nose);
    EXPECT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1 && seen.z > 0) << seen.x << ", " << seen.y;
    const Vec3 eye = Camera::Main(g.h.engine())->transform().Position();
    EXPECT_GT(Dot(nose - planet->transform().Position(), eye - nose), 0.0f) << "landed on the far side of the globe";
    EXPECT_TRUE(planet->celebracteEffect->ActiveInHierarchy()) << "the confetti";
    g.h.StepSeconds(1.5f);  // the panel's entrance

    // Next: level 2 is stored and the play scene comes back with the second layout.
    g.TapOn("Canvas/ResultPanel/ResultBtn");
    ASSERT_TRUE(g.StepUntil([&] { return g.Shown("GameScene/Level2"); }, 1)) << "the scene was not reloaded";
    g.h.StepSeconds(0.5f);
    EXPECT_EQ(g.h.engine().settings().GetInt("GameLevel", 0), 2);
    EXPECT_EQ(g.Text("Canvas/HomePanel/Header/LevelText"), "Level 2");
    EXPECT_FALSE(g.Shown("GameScene/Level1"));
    EXPECT_TRUE(g.Shown("GameScene/Environment0"));
    EXPECT_EQ(g.Stages(), 1);
    EXPECT_FALSE(g.Shown("Canvas/ResultPanel"));

    // Level 2 straight down the middle: the middle line and the cluster's inner pick-up, then the
    // second wall's middle column of three takes three stages. Two stages climb about 62 units and
    // burn out below the planet (level 2 lands with five): still a success.
    g.StartRun();
    ASSERT_TRUE(g.StepUntil([&] { return g.Climbing(); }, 25));
    EXPECT_EQ(g.Stages(), 2);
    ASSERT_TRUE(g.StepUntil([&] { return g.Shown("Canvas/ResultPanel"); }, 20));
    EXPECT_NEAR(g.RocketAt().y, 61.7f, 1.5f) << "burnt out below the planet";
    EXPECT_EQ(g.Text("Canvas/ResultPanel/ResultBtn/Text"), "NEXT");

    EXPECT_EQ(g.h.LinesAt(LogLevel::Warning), std::vector<std::string>{});
    EXPECT_EQ(g.h.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
}  // namespace apogee
