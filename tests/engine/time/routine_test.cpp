/*
 * Checks at which point of a frame a component's routine resumes, and what ends it early.
 * RoutineHost writes to one journal from both its hooks and its routines, so the order of entries
 * shows where each resumption falls among the frame's hooks. Each test steps once before starting
 * a routine, which gets the host's own start out of the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

using Journal = std::vector<std::string>;

class RoutineHost : public Component {
    APOGEE_COMPONENT(RoutineHost, Component)
public:
    // Only the pointer is kept, so the journal must outlive the component. The tests declare it
    // before the harness, which is therefore destroyed first.
    explicit RoutineHost(Journal* j) : m_j(j) {}
    void Update() override { m_j->push_back("update"); }
    void LateUpdate() override { m_j->push_back("late"); }

    Routine Steps() {
        m_j->push_back("first");
        co_await NextFrame();
        m_j->push_back("second");
        co_await EndOfFrame();
        m_j->push_back("end-of-frame");
        co_await NextFrame();
        m_j->push_back("third");
    }
    // The entry carries the frame number, so a test can check the exact frame in which the wait
    // ended.
    Routine Waits(float seconds) {
        co_await WaitSeconds(seconds);
        m_j->push_back("waited@" + std::to_string(engine().time().FrameCount()));
    }

private:
    Journal* m_j;
};

TEST(Routines, RunSynchronouslyToFirstWaitThenAtEachFramePoint) {
    Journal j;
    test::Harness h;
    RoutineHost& host = h.Create("Host").AddComponent<RoutineHost>(&j);
    h.Step();  // start + first frame
    j.clear();
    host.StartRoutine(host.Steps());
    EXPECT_EQ(j, (Journal{"first"}));  // synchronous first segment
    j.clear();
    h.Step();
    // Resumed after the frame hooks, then at end of frame (after late), within one frame.
    EXPECT_EQ(j, (Journal{"update", "second", "late", "end-of-frame"}));
    j.clear();
    h.Step();
    // A NextFrame awaited at the end of a frame resumes in the following frame, again between the
    // update and late hooks.
    EXPECT_EQ(j, (Journal{"update", "third", "late"}));
    EXPECT_EQ(h->scheduler().RunningCount(), 0u);
}

TEST(Routines, WaitSecondsCountsGameTimeNotFrames) {
    Journal j;
    test::Harness h({.frameStep = 0.1f});
    RoutineHost& host = h.Create("Host").AddComponent<RoutineHost>(&j);
    h.Step();
    // The deadline is 0.1 + 0.35 = 0.45, which lies between frames 4 and 5, so the wait ends in
    // frame 5.
    host.StartRoutine(host.Waits(0.35f));  // started in frame 1 at t=0.1
    j.clear();
    h.Step(3);  // t = 0.2, 0.3, 0.4: not yet 0.45
    EXPECT_EQ(std::count(j.begin(), j.end(), "waited@5"), 0);
    h.Step();  // frame 5, t = 0.5
    EXPECT_EQ(std::count(j.begin(), j.end(), "waited@5"), 1);

    // With time scaled to zero, game time stands still and so does the wait.
    host.StartRoutine(host.Waits(0.1f));
    h->time().SetTimeScale(0);
    h.Step(10);
    EXPECT_EQ(h->scheduler().RunningCount(), 1u);
    h->time().SetTimeScale(1);
    // Two frames add 0.2 s of game time, enough for the 0.1 s wait that ten frozen frames left
    // untouched.
    h.Step(2);
    EXPECT_EQ(h->scheduler().RunningCount(), 0u);
}

TEST(Routines, EndWithoutRunningFurther) {
    struct Case {
        const char* name;
        void (*stop)(test::Harness&, RoutineHost&);
    };
    const Case cases[] = {
        {"owner object deactivated", [](test::Harness&, RoutineHost& h) { h.gameObject().SetActive(false); }},
        {"parent deactivated",
         [](test::Harness&, RoutineHost& h) { h.transform().Parent()->gameObject().SetActive(false); }},
        {"owner destroyed", [](test::Harness& hs, RoutineHost& h) { hs->Destroy(h); }},
        {"object destroyed", [](test::Harness& hs, RoutineHost& h) { hs->Destroy(h.gameObject()); }},
        {"owner stops its routines", [](test::Harness&, RoutineHost& h) { h.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        test::Harness h;
        GameObject& parent = h.Create("Parent");
        // The host sits under a parent so that one case can switch it off from above, without
        // touching its own active flag.
        RoutineHost& host = h.Create("Host", &parent.transform()).AddComponent<RoutineHost>(&j);
        const Ref<RoutineHost> alive(host);
        h.Step();
        host.StartRoutine(host.Steps());
        c.stop(h, host);
        h.Step(3);
        EXPECT_EQ(std::count(j.begin(), j.end(), "second"), 0);
        EXPECT_EQ(h->scheduler().RunningCount(), 0u);
        // After the two destroy cases host is a dangling reference; the checked one tells them
        // apart, and nothing below may run for them.
        if (!alive) continue;
        // Reactivating does not resume a routine that ended.
        parent.SetActive(true);
        // Either object may be the one that was switched off, so both are switched on; for the
        // other cases this changes nothing.
        host.gameObject().SetActive(true);
        h.Step(3);
        EXPECT_EQ(std::count(j.begin(), j.end(), "second"), 0);
    }
}

// Unlike deactivating the object, disabling the component leaves its routine running, so "second"
// still arrives.
TEST(Routines, DisablingTheComponentAloneKeepsItsRoutines) {
    Journal j;
    test::Harness h;
    RoutineHost& host = h.Create("Host").AddComponent<RoutineHost>(&j);
    h.Step();
    host.StartRoutine(host.Steps());
    host.SetEnabled(false);
    h.Step();
    EXPECT_EQ(std::count(j.begin(), j.end(), "second"), 1);
}

}  // namespace
}  // namespace apogee
