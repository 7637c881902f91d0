#pragma once
// A small play scene for the camera tests: the CameraRig prefab (placed behind and above the
// start) and a plain "Rocket" node to follow, with the logic root, loaded and started. Events go
// through the root as the game sends them and are handled at a later frame start.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "camera/camera_center.h"
#include "camera/camera_register.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"

namespace apogee::test {

inline constexpr Vec3 kRigStart{0, 6, -10};
inline constexpr Vec3 kRocketStart{0, 1, 0};
inline constexpr Vec3 kRigOffset = kRigStart - kRocketStart;

struct RigScene {
    // `rigFields`: extra CameraCenter fields for the prefab's rig, as JSON members ("freazeY": false).
    explicit RigScene(float frameStep = 1.0f / 60, std::string_view rigFields = {}) : h({.frameStep = frameStep}) {
        RegisterCameraComponents();
        h->input().SetScreenSize(720, 1280);
        root = LogicNodeMgr::Instance();
        std::string entry = R"({"type": "CameraCenter")";
        if (!rigFields.empty()) entry += ", " + std::string(rigFields);
        entry += "}";
        const std::string text = R"({"objects": [
            {"prefab": "Prefabs/CameraRig", "name": "CameraRig", "transform": {"position": [0, 6, -10]},
             "components": [)" + entry +
                                 R"(]},
            {"name": "Rocket", "transform": {"position": [0, 1, 0]}},
            {"name": "Nose", "transform": {"position": [0, 3, 0]}}
        ]})";
        EXPECT_TRUE(SceneLoader::LoadSceneText(h.engine(), "tests/CameraRigScene.json", text));
        rig = h->FindObjectOfType<CameraCenter>();
        rocket = &h->Find("Rocket")->transform();
        nose = &h->Find("Nose")->transform();
        show = rig ? rig->CameraShow() : nullptr;
        h.Step();  // start hooks: the rig registers with the root
    }

    void Send(uint32_t key, EventParam p1 = {}, EventParam p2 = {}) { root->SendEvent(key, p1, p2); }
    // Steps frames until every queued event has been handled (a sent event waits for a frame
    // start after the next queue swap).
    void Deliver() {
        for (int i = 0; i < 4 && root->QueuedEventCount() > 0; ++i) h.Step();
        EXPECT_EQ(root->QueuedEventCount(), 0u);
    }
    // CameraFollowInit with the rocket, delivered and followed for one frame.
    void Init() {
        Send(GameEvenKey::CameraFollowInit, *rocket);
        Deliver();
    }
    // CameraFollowInit, then CameraGaming with duration 0, as the game flow starts a run.
    void StartRun() {
        Init();
        Send(GameEvenKey::CameraGaming, 0.0f);
        Deliver();
    }

    Harness h;
    LogicNodeMgr* root = nullptr;
    CameraCenter* rig = nullptr;
    Transform* rocket = nullptr;
    Transform* nose = nullptr;
    Transform* show = nullptr;
};

// Same orientation (either sign of the quaternion).
inline bool SameRotation(Quat a, Quat b) { return std::fabs(Dot(a, b)) > 1 - 1e-5f; }

inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The show point's local pose: position, and Euler angles in degrees (compared as rotations).
inline void ExpectPose(const Transform& t, Vec3 position, Vec3 euler, float tolerance = 1e-4f) {
    ExpectNear(t.LocalPosition(), position, tolerance);
    EXPECT_TRUE(SameRotation(t.LocalRotation(), Quat::Euler(euler)))
        << "angles " << t.LocalEulerAngles().x << ", " << t.LocalEulerAngles().y << ", " << t.LocalEulerAngles().z
        << " expected " << euler.x << ", " << euler.y << ", " << euler.z;
}

}  // namespace apogee::test
