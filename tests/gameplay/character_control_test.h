#pragma once
// RocketRun: the headless harness with a small play scene built around the real rocket
// (assets/Prefabs/Rocket.json): the real game manager and level scene, the camera rig, the
// in-game canvas (assets/UI/GameCanvas.json) and a course of real prefabs given by each test.
// The manager's start sets the rocket up as the game does; Touch() is the player's first touch.
// An observer on the logic root records the events the rocket sends, without consuming them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scenes/scene_loader.h"
#include "engine/services/platform_services.h"
#include "engine/ui/ui_image.h"
#include "gameplay/character_control.h"
#include "harness/harness.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"

namespace apogee::test {

// Records every event of the keys it listens to, with the frame and game time it arrived at.
class EventObserver : public Component, public IEventListener {
    APOGEE_COMPONENT(EventObserver, Component)
public:
    struct Record {
        uint32_t key;
        EventParam param1;
        EventParam param2;
        uint64_t frame;
        double time;
    };
    std::vector<Record> records;

    void Listen(std::initializer_list<uint32_t> keys) {
        for (uint32_t key : keys) LogicNodeMgr::Instance()->AttachListener(key, this);
    }
    bool HandleEvent(uint32_t key, const EventParam& p1, const EventParam& p2) override {
        records.push_back({key, p1, p2, engine().time().FrameCount(), engine().time().GameTimePrecise()});
        return false;  // an observer: the game's own listeners still get it
    }
    int32_t GetListenerPriority(uint32_t) override { return 100; }

    std::vector<Record> Of(uint32_t key) const {
        std::vector<Record> out;
        for (const Record& r : records)
            if (r.key == key) out.push_back(r);
        return out;
    }
    int Count(uint32_t key) const { return static_cast<int>(Of(key).size()); }
    // The GameFinish results in order.
    std::vector<bool> Finishes() const {
        std::vector<bool> out;
        for (const Record& r : Of(GameEvenKey::GameFinish)) out.push_back(r.param1.AsBool());
        return out;
    }
};

struct RocketRunDef {
    std::string rocketFields;  // extra CharacterControl members for the rocket ("MaxLimitValue": 0)
    std::string rocketTransform = R"({"position": [0, 0, 0]})";
    std::string course;  // objects of the level beside the rocket, as JSON objects joined by commas
    float frameStep = 1.0f / 60.0f;
};

class RocketRun {
public:
    static constexpr Vec2 kOpenScreen{540, 1200};
    static constexpr int kScreenWidth = 1080;

    explicit RocketRun(const RocketRunDef& def = {}) : m_h({.frameStep = def.frameStep}) {
        ObjectPoolManager::ResetInstanceForTests();
        RegisterGameComponents();
        m_h->input().SetScreenSize(kScreenWidth, 1920);
        std::string rocketEntry = R"({"type": "CharacterControl")";
        if (!def.rocketFields.empty()) rocketEntry += ", " + def.rocketFields;
        rocketEntry += "}";
        std::string level = R"({"prefab": "Prefabs/Rocket", "name": "Rocket", "transform": )" + def.rocketTransform +
                            R"(, "components": [)" + rocketEntry + "]}";
        if (!def.course.empty()) level += ", " + def.course;
        const std::string text = R"({"objects": [
            {"prefab": "Prefabs/CameraRig", "name": "CameraRig", "transform": {"position": [0, 6, -10]}},
            {"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "GameScene",
             "components": [{"type": "GameScene", "levels": ["#level"], "scenes": ["#env"], "m_bIsProduct": true}],
             "children": [
                {"name": "Level", "id": "level", "children": [)" +
                                 level + R"(]},
                {"name": "Environment", "id": "env", "children": [
                    {"name": "Sky", "transform": {"scale": [400, 400, 400]}, "components": [
                        {"type": "MeshRenderer", "mesh": "Sphere", "materials": [
                            {"name": "TestSky", "shader": "Sky", "colors": {"_Top": "#2F3FBF", "_Bottom": "#6972DB"},
                             "floats": {"_mult": 1.1, "_pwer": 4}}]}]}]}
             ]},
            {"prefab": "UI/GameCanvas", "name": "Canvas"}
        ]})";
        loaded = SceneLoader::LoadSceneText(m_h.engine(), "tests/RocketRun.json", text);
        EXPECT_TRUE(loaded) << (m_h.Log().empty() ? "" : m_h.Log().back().text);
        rocket = m_h->FindObjectOfType<CharacterControl>();
        observer = &m_h.Create("EventObserver").AddComponent<EventObserver>();
        observer->Listen({GameEvenKey::GameFinish, GameEvenKey::CameraFollowReset, GameEvenKey::CameraFail,
                          GameEvenKey::CameraSuccess, GameEvenKey::CameraPushOrPull, GameEvenKey::ShowLaunchScene});
        m_h.Step();  // start hooks: the manager sets the level and the rocket up
    }
    ~RocketRun() { ObjectPoolManager::ResetInstanceForTests(); }

    Harness& h() { return m_h; }
    Engine& engine() { return m_h.engine(); }
    CharacterControl& Rocket() { return *rocket; }
    Transform& RocketNode() { return rocket->transform(); }
    Vec3 Position() { return rocket->transform().Position(); }

    // The player's first touch: the rocket starts running in the frame after the next.
    void Touch() {
        m_h.Tap(kOpenScreen);
        m_h.Step(2);
    }
    // A finger that goes down and then moves by `dx` pixels in `frames` equal moves (a frame each).
    void Drag(float dx, int frames) {
        m_h.TouchDown(kOpenScreen);
        m_h.Step();
        for (int i = 1; i <= frames; ++i) {
            m_h.TouchMove({kOpenScreen.x + dx * static_cast<float>(i) / static_cast<float>(frames), kOpenScreen.y});
            m_h.Step();
        }
        m_h.TouchUp({kOpenScreen.x + dx, kOpenScreen.y});
        m_h.Step();
    }
    // Steps until `predicate` holds, at most `seconds` of game time; false when it never did.
    template <class P>
    bool StepUntil(P predicate, float seconds) {
        const double end = engine().time().GameTimePrecise() + seconds;
        while (engine().time().GameTimePrecise() < end) {
            if (predicate()) return true;
            m_h.Step();
        }
        return predicate();
    }

    GameObject* Find(std::string_view name) { return m_h->Find(name); }
    // The fuel bar's fill as the player sees it (after its 0.3 s animation).
    float FuelFill() {
        GameObject* fill = Find("FuelFill");
        UiImage* image = fill ? fill->GetComponent<UiImage>() : nullptr;
        return image ? image->FillAmount() : -1.0f;
    }
    int HapticTaps() { return static_cast<CountingHaptics&>(engine().haptics()).lightImpacts; }

    bool loaded = false;
    CharacterControl* rocket = nullptr;
    EventObserver* observer = nullptr;

private:
    Harness m_h;
};

inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace apogee::test
