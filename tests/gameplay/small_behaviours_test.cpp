// ChildeInterval, CreateNameByAccumulator, FaceToCamera and DestoryCanvas on objects of a scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "gameplay/childe_interval.h"
#include "gameplay/create_name_by_accumulator.h"
#include "gameplay/destory_canvas.h"
#include "gameplay/face_to_camera.h"
#include "pieces_fixture.h"

namespace apogee {
namespace {

// Scene text for a parent with three children; COMPONENT is replaced by the component under test.
// Child a starts at an odd place, so a test can tell whether a layout has touched it.
constexpr const char* kRow = R"({"name": "Row", "components": [COMPONENT],
    "children": [{"name": "a", "transform": {"position": [5, 5, 5]}}, {"name": "b"}, {"name": "c"}]})";

std::string Row(const std::string& component) {
    std::string text = kRow;
    // The search is case-sensitive, so it passes over the "components" key and finds the
    // nine-letter placeholder.
    text.replace(text.find("COMPONENT"), 9, component);
    return text;
}

// Names come in sibling order, which is what the numbering goes by.
std::vector<std::string> ChildNames(const GameObject& go) {
    std::vector<std::string> names;
    for (Transform* child : go.transform().Children()) names.push_back(child->gameObject().Name());
    return names;
}

TEST(ChildeInterval, LaysChildrenOutInARowWhileStarted) {
    struct Case {
        const char* name;
        Vec3 startPos, interval;
    };
    const Case cases[] = {
        {"a row along x", {1, 0, 2}, {0.5f, 0, 0}},
        {"a diagonal", {0, 0, 0}, {1, 2, -1}},
        {"no spacing: all at the start", {3, 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_TRUE(h.Place(Row(R"({"type": "ChildeInterval", "isStart": true})")));
        ChildeInterval& layout = h.Get<ChildeInterval>("Row");
        // Set before the first step, so the very first layout already uses the case's values.
        layout.startPos = c.startPos;
        layout.interval = c.interval;
        h.Step();
        const auto& children = h.Get("Row").transform().Children();
        // Child i belongs at startPos plus i intervals: on the diagonal the third child lands at
        // (2, 4, -2).
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(children[i]->LocalPosition(), c.startPos + c.interval * static_cast<float>(i)) << i;
    }
}

// The layout is worked out anew each frame from the current sibling order, so changes between two
// steps show up after the second.
TEST(ChildeInterval, FollowsNewAndReorderedChildrenAndStopsWhenCleared) {
    test::PiecesHarness h;
    ASSERT_TRUE(
        h.Place(Row(R"({"type": "ChildeInterval", "startPos": [0, 1, 0], "interval": [2, 0, 0], "isStart": true})")));
    GameObject& row = h.Get("Row");
    ChildeInterval& layout = h.Get<ChildeInterval>("Row");
    h.Step();
    Transform& c = *row.transform().Find("c");
    c.SetAsFirstSibling();
    // The order is now c, a, b, d. With a spacing of 2 along x, a at index 1 goes to x = 2 and d
    // at index 3 to x = 6.
    GameObject& d = h.Create("d", &row.transform());
    h.Step();
    EXPECT_EQ(c.LocalPosition(), (Vec3{0, 1, 0}));
    EXPECT_EQ(row.transform().Find("a")->LocalPosition(), (Vec3{2, 1, 0}));
    EXPECT_EQ(d.transform().LocalPosition(), (Vec3{6, 1, 0}));

    layout.isStart = false;
    // As the last of four, c would move to x = 6 if the layout were still running.
    c.SetAsLastSibling();
    h.Step();
    EXPECT_EQ(c.LocalPosition(), (Vec3{0, 1, 0}));  // left as it was
}

TEST(ChildeInterval, DoesNothingUntilStarted) {
    test::PiecesHarness h;
    // The interval is given but isStart is not, so the spacing alone must not set the layout
    // going.
    ASSERT_TRUE(h.Place(Row(R"({"type": "ChildeInterval", "interval": [1, 0, 0]})")));
    h.Step(3);
    EXPECT_EQ(h.Get("Row").transform().Find("a")->LocalPosition(), (Vec3{5, 5, 5}));
}

// A name is childName followed by startNumber plus the child's index, so a start of -1 gives -1,
// 0, 1. Without either field the names are bare numbers from 0.
TEST(CreateNameByAccumulator, NumbersChildrenFromTheStartNumber) {
    struct Case {
        const char* name;
        const char* component;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"from 1",
         R"({"type": "CreateNameByAccumulator", "childName": "Item", "startNumber": 1, "isStart": true})",
         {"Item1", "Item2", "Item3"}},
        {"from -1",
         R"({"type": "CreateNameByAccumulator", "childName": "Item", "startNumber": -1, "isStart": true})",
         {"Item-1", "Item0", "Item1"}},
        {"no prefix", R"({"type": "CreateNameByAccumulator", "isStart": true})", {"0", "1", "2"}},
        {"not started", R"({"type": "CreateNameByAccumulator", "childName": "Item"})", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_TRUE(h.Place(Row(c.component)));
        h.Step();
        EXPECT_EQ(ChildNames(h.Get("Row")), c.names);
    }
}

TEST(CreateNameByAccumulator, RenamesByNewIndexAndKeepsNamesWhenCleared) {
    test::PiecesHarness h;
    ASSERT_TRUE(h.Place(Row(R"({"type": "CreateNameByAccumulator", "childName": "Slot", "isStart": true})")));
    GameObject& row = h.Get("Row");
    h.Step();
    // The child called Slot2 moves to the front and must become Slot0: the number follows the
    // place, not the object.
    row.transform().GetChild(2)->SetAsFirstSibling();
    h.Create("extra", &row.transform());
    h.Step();
    EXPECT_EQ(ChildNames(row), (std::vector<std::string>{"Slot0", "Slot1", "Slot2", "Slot3"}));

    h.Get<CreateNameByAccumulator>("Row").isStart = false;
    // Were the numbering still on, this fifth child would become Slot4.
    h.Create("late", &row.transform());
    h.Step();
    EXPECT_EQ(ChildNames(row), (std::vector<std::string>{"Slot0", "Slot1", "Slot2", "Slot3", "late"}));
}

// The label hangs under a turned holder, so copying the camera's rotation into its local rotation
// would not pass; the world rotations must agree.
TEST(FaceToCamera, TakesTheMainCamerasWorldOrientationEveryLateFrame) {
    test::PiecesHarness h;
    ASSERT_TRUE(h.Place(R"(
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [3, 4, -6], "euler": [25, -15, 0]},
         "components": [{"type": "Camera"}]},
        {"name": "Holder", "transform": {"euler": [0, 90, 30]},
         "children": [{"name": "Label", "transform": {"euler": [10, 20, 30]}, "components": [{"type": "FaceToCamera"}]}]})"));
    Transform& camera = h.Get("Main Camera").transform();
    Transform& label = *h.Get("Holder").transform().Find("Label");
    h.Step();
    // The absolute value is taken because a quaternion and its negative are the same orientation.
    EXPECT_GT(std::fabs(Dot(label.Rotation(), camera.Rotation())), 0.99999f);

    // A camera turning in its own frame hook is followed in the same frame.
    struct Turner : Component {
        APOGEE_COMPONENT(Turner, Component)
        void Update() override { transform().Rotate({0, 30, 0}); }
    };
    camera.gameObject().AddComponent<Turner>();
    // The camera turns 30 degrees in each frame. A label one frame behind would give a dot product
    // of about 0.966 and fail.
    h.Step(3);
    EXPECT_GT(std::fabs(Dot(label.Rotation(), camera.Rotation())), 0.99999f);
}

// The scene has no camera at all. The rotation must stay exactly equal over three frames, and the
// DestoryCanvas on the same object must still be there, with no error logged.
TEST(FaceToCamera, WithoutACameraLeavesItsObjectAlone) {
    test::PiecesHarness h;
    ASSERT_TRUE(h.Place(
        R"({"name": "Label", "transform": {"euler": [10, 20, 30]}, "components": [{"type": "FaceToCamera"}, {"type": "DestoryCanvas"}]})"));
    const Quat before = h.Get("Label").transform().Rotation();
    h.Step(3);
    EXPECT_EQ(h.Get("Label").transform().Rotation(), before);
    EXPECT_NE(h.Get("Label").GetComponent<DestoryCanvas>(), nullptr);
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
}

}  // namespace
}  // namespace apogee
