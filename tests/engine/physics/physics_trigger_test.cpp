#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "harness/harness.h"

namespace apogee {
namespace {

using Journal = std::vector<std::string>;

// Writes "<name> enter|exit <other object>" for every trigger contact it is told about.
class ContactLog : public Component {
    APOGEE_COMPONENT(ContactLog, Component)
public:
    ContactLog(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void OnTriggerEnter(Collider& other) override {
        m_journal->push_back(m_name + " enter " + other.gameObject().Name());
    }
    void OnTriggerExit(Collider& other) override {
        m_journal->push_back(m_name + " exit " + other.gameObject().Name());
    }

private:
    Journal* m_journal;
    std::string m_name;
};

// Disables the colliders it is given as soon as it is told about any contact.
class DisableOnEnter : public Component {
    APOGEE_COMPONENT(DisableOnEnter, Component)
public:
    explicit DisableOnEnter(std::vector<Collider*> targets) : m_targets(std::move(targets)) {}
    void OnTriggerEnter(Collider&) override {
        for (Collider* c : m_targets) c->SetEnabled(false);
    }

private:
    std::vector<Collider*> m_targets;
};

// Moves its object into place from its fixed hook and notes the hooks it sees.
class FixedMover : public Component {
    APOGEE_COMPONENT(FixedMover, Component)
public:
    FixedMover(Journal* journal, Vec3 to) : m_journal(journal), m_to(to) {}
    void FixedUpdate() override {
        m_journal->push_back("fixed");
        transform().SetPosition(m_to);
    }
    void Update() override { m_journal->push_back("update"); }
    void OnTriggerEnter(Collider&) override { m_journal->push_back("enter"); }

private:
    Journal* m_journal;
    Vec3 m_to;
};

class TriggerTest : public ::testing::Test {
protected:
    // A static trigger box of size 1 around `at`.
    GameObject& Gate(const std::string& name, Vec3 at) {
        GameObject& go = h.Create(name);
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>().SetTrigger(true);
        return go;
    }
    // A floating body (no gravity) with a sphere of radius 0.25, moving at `velocity`.
    GameObject& Mover(const std::string& name, Vec3 at, Vec3 velocity) {
        GameObject& go = h.Create(name);
        go.transform().SetPosition(at);
        go.AddComponent<SphereCollider>().SetRadius(0.25f);
        Rigidbody& rb = go.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetVelocity(velocity);
        return go;
    }

    Journal j;  // declared before the harness, so it outlives the objects that write to it
    test::Harness h;
};

TEST_F(TriggerTest, BodyCrossingATriggerEntersAndExitsOnceOnBothSides) {
    Gate("gate", {0, 0, 0}).AddComponent<ContactLog>(&j, "gate");
    Mover("rocket", {-2, 0, 0}, {5, 0, 0}).AddComponent<ContactLog>(&j, "rocket");
    h.StepSeconds(0.4f);  // sphere front reaches the box face (x = -0.5) at 0.25 s
    EXPECT_EQ(j, (Journal{"rocket enter gate", "gate enter rocket"}));
    j.clear();
    h.StepSeconds(0.6f);  // still inside until x = 0.75, at 0.55 s
    EXPECT_EQ(j, (Journal{"rocket exit gate", "gate exit rocket"}));
    j.clear();
    h.StepSeconds(1.0f);
    EXPECT_TRUE(j.empty());
}

TEST_F(TriggerTest, NothingIsReportedWithoutARigidBody) {
    Gate("gate", {0, 0, 0}).AddComponent<ContactLog>(&j, "gate");
    GameObject& still = h.Create("still");
    still.AddComponent<SphereCollider>();
    still.AddComponent<ContactLog>(&j, "still");
    GameObject& trigger = h.Create("other trigger");
    trigger.AddComponent<SphereCollider>().SetTrigger(true);
    h.StepSeconds(0.2f);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(h->Module<PhysicsWorld>().ContactCount(), 0);
}

TEST_F(TriggerTest, TwoSolidCollidersNeverReportTriggerContacts) {
    GameObject& wall = h.Create("wall");
    wall.AddComponent<BoxCollider>();
    Mover("rocket", {0, 0, 0}, {}).AddComponent<ContactLog>(&j, "rocket");
    h.StepSeconds(0.2f);
    EXPECT_TRUE(j.empty());
}

TEST_F(TriggerTest, ChildColliderReportsToTheBodysObjectOnly) {
    Gate("planet", {0, 5, 0});
    GameObject& rocket = Mover("rocket", {0, 0, 0}, {0, 10, 0});
    rocket.GetComponent<Collider>()->SetEnabled(false);  // as at launch: only the nose collides
    rocket.AddComponent<ContactLog>(&j, "rocket");
    GameObject& nose = h.Create("nose", &rocket.transform());
    nose.transform().SetLocalPosition({0, 1, 0});
    nose.AddComponent<SphereCollider>().SetTrigger(true);
    nose.AddComponent<ContactLog>(&j, "nose");
    h.StepSeconds(0.45f);  // nose top (y = 1.5 + 10 t) meets the planet's bottom (4.5) at 0.3 s
    EXPECT_EQ(j, (Journal{"rocket enter planet"}));
}

TEST_F(TriggerTest, KinematicBodyMovedByGameCodeStillHasContacts) {
    Gate("gate", {0, 0, 0});
    GameObject& rocket = Mover("rocket", {-3, 0, 0}, {});
    rocket.GetComponent<Rigidbody>()->SetKinematic(true);
    rocket.AddComponent<ContactLog>(&j, "rocket");
    h.Step();
    EXPECT_TRUE(j.empty());
    rocket.transform().SetPosition({0.2f, 0, 0});
    h.Step(2);
    EXPECT_EQ(j, (Journal{"rocket enter gate"}));
}

TEST_F(TriggerTest, ContactsOfAFixedStepFollowItsFixedHooks) {
    Gate("gate", {0, 0, 0});
    GameObject& rocket = Mover("rocket", {-5, 0, 0}, {});
    rocket.GetComponent<Rigidbody>()->SetKinematic(true);
    rocket.AddComponent<FixedMover>(&j, Vec3{0, 0, 0});
    h.StepWith(0.02f);  // start hooks come after this frame's fixed step
    j.clear();
    h.StepWith(0.02f);
    EXPECT_EQ(j, (Journal{"fixed", "enter", "update"}));
}

TEST_F(TriggerTest, CollidersOfOneBodyNeverPair) {
    GameObject& rocket = Mover("rocket", {0, 0, 0}, {});
    rocket.AddComponent<BoxCollider>().SetTrigger(true);
    rocket.AddComponent<ContactLog>(&j, "rocket");
    GameObject& part = h.Create("part", &rocket.transform());
    part.AddComponent<SphereCollider>().SetTrigger(true);
    h.StepSeconds(0.2f);
    EXPECT_TRUE(j.empty());
}

TEST_F(TriggerTest, ClearingTheTriggerFlagEndsTheContactWithAnExit) {
    GameObject& gate = Gate("gate", {0, 0, 0});
    Mover("rocket", {0, 0, 0}, {}).AddComponent<ContactLog>(&j, "rocket");
    h.StepSeconds(0.1f);
    gate.GetComponent<Collider>()->SetTrigger(false);
    h.StepSeconds(0.1f);
    EXPECT_EQ(j, (Journal{"rocket enter gate", "rocket exit gate"}));
}

// A collider that goes away while overlapping: no exit, nothing after; back again: a new enter.
struct GoneCase {
    const char* name;
    void (*makeGone)(test::Harness&, GameObject& gate);
    void (*bringBack)(GameObject& gate);  // nullptr when it cannot come back
};

const GoneCase kGoneCases[] = {
    {"disabled", [](test::Harness&, GameObject& g) { g.GetComponent<Collider>()->SetEnabled(false); },
     [](GameObject& g) { g.GetComponent<Collider>()->SetEnabled(true); }},
    {"deactivated", [](test::Harness&, GameObject& g) { g.SetActive(false); },
     [](GameObject& g) { g.SetActive(true); }},
    {"collider destroyed", [](test::Harness& h, GameObject& g) { h->Destroy(*g.GetComponent<Collider>()); }, nullptr},
    {"object destroyed", [](test::Harness& h, GameObject& g) { h->Destroy(g); }, nullptr},
};

TEST_F(TriggerTest, ColliderGoneWhileOverlappingReportsNoExitAndNothingAfter) {
    for (const GoneCase& c : kGoneCases) {
        SCOPED_TRACE(c.name);
        Journal log;
        test::Harness local;
        GameObject& gate = local.Create("gate");
        gate.AddComponent<BoxCollider>().SetTrigger(true);
        gate.AddComponent<ContactLog>(&log, "gate");
        GameObject& rocket = local.Create("rocket");
        rocket.AddComponent<SphereCollider>().SetRadius(0.25f);
        rocket.AddComponent<Rigidbody>().SetUseGravity(false);
        rocket.AddComponent<ContactLog>(&log, "rocket");
        local.StepSeconds(0.1f);
        ASSERT_EQ(log, (Journal{"rocket enter gate", "gate enter rocket"}));
        log.clear();
        c.makeGone(local, gate);
        local.StepSeconds(0.2f);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(local->Module<PhysicsWorld>().ContactCount(), 0);
        if (c.bringBack) {
            c.bringBack(gate);
            local.StepSeconds(0.1f);
            EXPECT_EQ(log, (Journal{"rocket enter gate", "gate enter rocket"}));
        }
    }
}

TEST_F(TriggerTest, ColliderDisabledByAnEarlierHandlerIsNotReportedLaterInTheSameStep) {
    // The rocket overlaps two walls at once; its first contact switches both walls off, as the
    // game's wall does with its own trigger, so the second contact is never reported.
    GameObject& left = Gate("left", {-0.3f, 0, 0});
    GameObject& right = Gate("right", {0.3f, 0, 0});
    GameObject& rocket = Mover("rocket", {0, 0, 0}, {});
    rocket.AddComponent<ContactLog>(&j, "rocket");
    rocket.AddComponent<DisableOnEnter>(
        std::vector<Collider*>{left.GetComponent<Collider>(), right.GetComponent<Collider>()});
    h.StepSeconds(0.2f);
    ASSERT_EQ(j.size(), 1u);
    EXPECT_TRUE(j[0] == "rocket enter left" || j[0] == "rocket enter right") << j[0];
}

TEST_F(TriggerTest, ExitsOfAStepComeBeforeItsEnters) {
    Gate("a", {0, 0, 0});
    Gate("b", {1.2f, 0, 0});
    GameObject& rocket = Mover("rocket", {0, 0, 0}, {});
    rocket.GetComponent<Rigidbody>()->SetKinematic(true);
    rocket.AddComponent<ContactLog>(&j, "rocket");
    h.Step(2);
    rocket.transform().SetPosition({1.2f, 0, 0});  // leaves a and enters b in one step
    h.Step(2);
    EXPECT_EQ(j, (Journal{"rocket enter a", "rocket exit a", "rocket enter b"}));
}

TEST_F(TriggerTest, ReportsGoOnlyToActiveAndEnabledComponents) {
    Gate("gate", {0, 0, 0});
    GameObject& rocket = Mover("rocket", {0, 0, 0}, {});
    rocket.AddComponent<ContactLog>(&j, "on");
    rocket.AddComponent<ContactLog>(&j, "off").SetEnabled(false);
    h.StepSeconds(0.1f);
    EXPECT_EQ(j, (Journal{"on enter gate"}));
}

TEST_F(TriggerTest, ManyPickUpsAlongACourseEachEnterOnce) {
    // A body running down a row of 50 triggers meets each exactly once, in course order.
    for (int i = 0; i < 50; ++i) Gate("item" + std::to_string(i), {0, 0, 2.0f + 2.0f * static_cast<float>(i)});
    Mover("rocket", {0, 0, 0}, {0, 0, 20}).AddComponent<ContactLog>(&j, "r");
    h.StepSeconds(6.0f);
    Journal expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back("r enter item" + std::to_string(i));
        expected.push_back("r exit item" + std::to_string(i));
    }
    EXPECT_EQ(j, expected);
}

}  // namespace
}  // namespace apogee
