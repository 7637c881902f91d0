/*
 * Checks how raw finger events become per-frame touches. Each test queues downs, moves, ups or
 * cancels on the harness, steps a frame and reads the touches back, because events show up in the
 * touch list only after a step. The last test covers the query that decides whether a finger is
 * over the UI.
 */
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace apogee {
namespace {

struct Seen {
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
};

// Reads index 0, so at least one touch must be present.
Seen First(test::Harness& h) {
    const Touch& t = h->input().GetTouch(0);
    return {t.phase, t.position, t.deltaPosition};
}

TEST(Input, PhasesOfADragFrameByFrame) {
    test::Harness h;
    h.TouchDown({100, 200});
    h.Step();
    ASSERT_EQ(h->input().TouchCount(), 1);
    EXPECT_EQ(First(h).phase, TouchPhase::Began);
    h.Step();
    EXPECT_EQ(First(h).phase, TouchPhase::Stationary);
    h.TouchMove({110, 200});
    h.TouchMove({115, 205});  // two moves in one frame add up
    h.Step();
    EXPECT_EQ(First(h).phase, TouchPhase::Moved);
    EXPECT_EQ(First(h).position, (Vec2{115, 205}));
    // The delta runs from the last frame's position, (100, 200), to (115, 205).
    EXPECT_EQ(First(h).delta, (Vec2{15, 5}));
    h.TouchUp({120, 205});
    h.Step();
    EXPECT_EQ(First(h).phase, TouchPhase::Ended);
    h.Step();
    EXPECT_EQ(h->input().TouchCount(), 0);
}

TEST(Input, AQuickTapIsSeenAsBeganThenEnded) {
    test::Harness h;
    h.TouchDown({5, 5});
    h.TouchUp({5, 5});
    // A touch shows one phase per frame, so this second press waits until the first has been seen
    // as Ended, and begins in the third frame.
    h.TouchDown({6, 6});  // the same finger again, still within the frame
    h.Step();
    EXPECT_EQ(First(h).phase, TouchPhase::Began);
    h.Step();
    EXPECT_EQ(First(h).phase, TouchPhase::Ended);
    h.Step();
    EXPECT_EQ(First(h).phase, TouchPhase::Began);
    EXPECT_EQ(First(h).position, (Vec2{6, 6}));
}

TEST(Input, FingersAreTrackedSeparatelyAndStrayEventsDropped) {
    test::Harness h;
    h.TouchMove({1, 1}, 3);  // a move for a finger that never went down
    h.TouchUp({1, 1}, 4);
    h.Step();
    EXPECT_EQ(h->input().TouchCount(), 0);
    h.TouchDown({10, 10}, 0);
    h.TouchDown({50, 50}, 1);
    h.Step();
    ASSERT_EQ(h->input().TouchCount(), 2);
    h.TouchMove({60, 50}, 1);
    h->input().FingerCancel(0);
    h.Step();
    EXPECT_EQ(h->input().GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(h->input().GetTouch(1).phase, TouchPhase::Moved);
    h.Step();
    ASSERT_EQ(h->input().TouchCount(), 1);
    // Once the cancelled finger is dropped, finger 1 moves to index 0: an index is not a finger id
    // and can change between frames.
    EXPECT_EQ(h->input().GetTouch(0).fingerId, 1);
}

TEST(Input, OverUiQueryIsFalseUntilAnsweredByTheUi) {
    test::Harness h;
    EXPECT_FALSE(h->input().IsPointerOverUI(0));
    h->input().SetOverUiQuery([](int finger) { return finger == 2; });
    EXPECT_TRUE(h->input().IsPointerOverUI(2));
    EXPECT_FALSE(h->input().IsPointerOverUI(0));
}

}  // namespace
}  // namespace apogee
