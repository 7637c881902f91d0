// The layouts against the rocket's real climb: in every level the planet waits where the
// stack the level asks for lands on it and one stage less burns out below it. The course's own
// pick-ups and obstacles are switched off; the stack is built by pick-up events.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "gameplay/character_control.h"
#include "harness/harness.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "screens/game_components.h"

namespace apogee {
namespace {

struct Climb {
    bool landed = false;
    float height = 0;  // the rocket's height when the run ended
};

// Plays `level` with a stack of `stages` on a cleared course.
Climb PlayWithStack(int level, int stages) {
    RegisterGameComponents();
    test::Harness h({.frameStep = 1.0f / 30.0f});
    h->input().SetScreenSize(1080, 1920);
    h->settings().SetInt("GameLevel", level);
    EXPECT_TRUE(h->LoadSceneNow("PlayScene"));
    h.Step(3);
    const std::string name = "Level" + std::to_string(level);
    GameObject* layout = h->Find(name);
    EXPECT_NE(layout, nullptr) << name;
    if (!layout) return {};
    for (Transform* part : layout->transform().Children())
        if (part->gameObject().Name() == "PickUps" || part->gameObject().Name() == "Obstacles")
            part->gameObject().SetActive(false);

    h.Tap({540, 1200});
    h.Step(3);
    for (int i = 1; i < stages; ++i) LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
    h.StepSeconds(1);
    CharacterControl* rocket = h->FindObjectOfType<CharacterControl>();
    EXPECT_EQ(rocket->m_iCurRocketFloorCount, stages);
    // The run, the arrival, the launch and the burn: well under 40 s.
    GameObject* result = nullptr;
    for (Transform* panel : h->Find("Canvas")->transform().Children())
        if (panel->gameObject().Name() == "ResultPanel") result = &panel->gameObject();
    EXPECT_NE(result, nullptr);
    if (!result) return {};
    Climb c;
    for (int f = 0; f < 40 * 30 && !result->ActiveInHierarchy(); ++f) h.Step();
    EXPECT_TRUE(result->ActiveInHierarchy()) << name << " with " << stages << " stages never ended";
    c.height = rocket->transform().Position().y;
    // The planet's contact stops the climb for good; a burn-out leaves the rocket climbing at speed 0.
    c.landed = !rocket->m_bIsMoveUp;
    return c;
}

TEST(LevelClimb, EachLevelsPlanetNeedsItsStackAndNotOneStageLess) {
    // The stages each level asks for (docs/levels.md): the ten hand-made layouts and every fifth
    // generated one (the generator places each planet by the same rule).
    const struct {
        int level, need;
    } cases[] = {{1, 3}, {2, 5},   {3, 6},  {4, 9},  {5, 8},  {6, 4},  {7, 9}, {8, 9},
                 {9, 9}, {10, 10}, {11, 7}, {15, 7}, {20, 7}, {25, 7}, {30, 8}};
    for (const auto& c : cases) {
        const int level = c.level, k = c.need;
        const Climb short_ = PlayWithStack(level, k - 1);
        EXPECT_FALSE(short_.landed) << "level " << level << ": " << k - 1 << " stages landed at " << short_.height;
        const Climb enough = PlayWithStack(level, k);
        EXPECT_TRUE(enough.landed) << "level " << level << ": " << k << " stages burnt out at " << enough.height;
        EXPECT_GT(enough.height, short_.height) << "level " << level;
    }
}

}  // namespace
}  // namespace apogee
