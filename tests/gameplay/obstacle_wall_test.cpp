/*
 * Checks how a wall turns its list of column counts into blocks and a trigger, and how it answers
 * a rocket that asks for the height in front of it. The wall builds on its first frame, so the
 * tests step once before reading blocks or calling GetAreaBox. That call maps a world position to
 * the highest column in reach and switches the trigger off, which is why each position gets its
 * own harness. A probe then repeats the question through real trigger contacts, and the last test
 * covers the size limits applied at load.
 */
#include "gameplay/obstacle_wall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scenes/resources.h"
#include "gameplay/tag_layer.h"
#include "pieces_fixture.h"

namespace apogee {
namespace {

// The column text goes into the JSON unchanged, so a test can pass values that an int list could
// not hold, such as 4294967296.
std::string WallWith(const std::string& columns, float interval = 1) {
    return R"({"prefab": "Prefabs/Wall", "components": [{"type": "ObstacleWall", "wallCountList": )" + columns +
           R"(, "wallInterval": )" + std::to_string(interval) + "}]}";
}

// The blocks the wall built (its active children other than the hidden template), by column x.
std::vector<Vec3> BuiltBlocks(const ObstacleWall& wall) {
    std::vector<Vec3> blocks;
    // Looks at direct children only and takes each active one for a block, so the result holds
    // only once the wall has hidden its template.
    for (Transform* child : wall.transform().Children())
        if (child->gameObject().ActiveSelf()) blocks.push_back(child->LocalPosition());
    return blocks;
}

TEST(ObstacleWall, BuildsCentredColumnsOfBlocksWhenFirstEnabled) {
    struct Case {
        const char* name;
        std::string columns;
        float interval;
        std::vector<float> xs;  // column centres, worked out from the spacing
    };
    // The expected centres follow x = -n/2 + interval * (i + 0.5) for n columns. Two columns at
    // 1.5 give -1 + 0.75 = -0.25 and then 1.25, so the row is centred on 0 only when the spacing
    // is 1. An empty column keeps its place in the row: [3, 0, 2, 1] still has four centres.
    const std::vector<Case> cases = {
        {"three columns", "[1, 2, 3]", 1, {-1, 0, 1}},
        {"four with an empty one", "[3, 0, 2, 1]", 1, {-1.5f, -0.5f, 0.5f, 1.5f}},
        {"wider spacing", "[1, 1]", 1.5f, {-0.25f, 1.25f}},
        {"no columns", "[]", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_TRUE(h.Place(WallWith(c.columns, c.interval)));
        ObstacleWall& wall = h.Get<ObstacleWall>("Wall");
        EXPECT_TRUE(wall.m_downWallPos.empty());  // not before its first frame
        h.Step();

        ASSERT_EQ(wall.m_downWallPos.size(), c.xs.size());
        size_t expectedBlocks = 0;
        std::vector<Vec3> blocks = BuiltBlocks(wall);
        for (size_t col = 0; col < c.xs.size(); ++col) {
            EXPECT_FLOAT_EQ(wall.m_downWallPos[col].x, c.xs[col]);
            EXPECT_EQ(wall.m_downWallPos[col].y, 0.0f);
            // Block 0 rests at height 0 and each further one sits wallHeight higher; a count of 0
            // expects no block.
            for (int j = 0; j < wall.wallCountList[col]; ++j) {
                const Vec3 want{c.xs[col], wall.wallHeight * static_cast<float>(j), 0};
                const auto it =
                    std::find_if(blocks.begin(), blocks.end(), [&](Vec3 b) { return Distance(b, want) < 1e-5f; });
                EXPECT_NE(it, blocks.end()) << "column " << col << " block " << j;
                ++expectedBlocks;
            }
        }
        // The search above proves that every wanted block exists; comparing totals also rules out
        // extra ones.
        EXPECT_EQ(blocks.size(), expectedBlocks);
        EXPECT_FALSE(wall.wallPrefab->ActiveSelf());  // the template is hidden
        ASSERT_TRUE(wall.m_boxCollider);
        EXPECT_TRUE(wall.m_boxCollider->IsTrigger());
        // The width is the number of columns, whatever the spacing: two columns at 1.5 still give
        // 2, and an empty list gives 0.
        EXPECT_EQ(wall.m_boxCollider->Size(), (Vec3{static_cast<float>(c.xs.size()), 1, 1.1f}));

        h.Step(10);  // built once only
        EXPECT_EQ(BuiltBlocks(wall).size(), expectedBlocks);
    }
}

TEST(ObstacleWall, ReportsTheHighestColumnWhoseBandHoldsTheRocket) {
    const float b = 0.15f + 1 * 0.5f;  // band half-width for offset 0.15 and spacing 1
    struct Case {
        const char* name;
        float x;
        int height;
    };
    // Columns [1, 3, 2, 0] stand at x = -1.5, -0.5, 0.5, 1.5.
    const Case cases[] = {
        {"in the middle of the first column", -1.5f, 1},
        {"between the first two: the higher", -1.0f, 3},
        {"between the two highest", 0.0f, 3},
        {"on the third column", 0.5f, 2},
        {"exactly on the second band's right border", -0.5f + b, 2},
        {"exactly on the first band's left border", -1.5f - b, 0},
        {"over the column of height 0", 1.5f, 0},
        {"between the third column and the empty one", 1.0f, 2},
        {"beyond the outer columns", 3.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_TRUE(h.Place(WallWith("[1, 3, 2, 0]")));
        h.Step();
        ObstacleWall& wall = h.Get<ObstacleWall>("Wall");
        // With a half-width of 0.65 the bands are -2.15 to -0.85, -1.15 to 0.15, -0.15 to 1.15 and
        // 0.85 to 2.15. At x = 0 the second and third overlap and the higher, 3, wins. Borders are
        // outside: x = 0.15 leaves only the third column, so 2, and x = -2.15 leaves none, so 0.
        EXPECT_EQ(wall.GetAreaBox({c.x, 0, 0}, 0.15f), c.height);
        EXPECT_FALSE(wall.m_boxCollider->Enabled());  // one contact only
    }
}

TEST(ObstacleWall, AWallOffTheCentreLineMeasuresTheRocketInItsOwnSpace) {
    struct Case {
        const char* name;
        const char* transform;
        Vec3 rocket;
        int height;
    };
    // Columns [1, 3, 2] at local x = -1, 0, 1.
    const Case cases[] = {
        {"at world x = 0: world x as is", R"({"position": [0, 0, 10]})", {1, 0, 10}, 2},
        {"moved right by 2", R"({"position": [2, 0, 10]})", {2, 0, 10}, 3},
        {"moved right by 2, rocket on its left column", R"({"position": [2, 0, 10]})", {1, 0, 10}, 1},
        {"turned half round: left and right swap", R"({"position": [0, 0, 10], "euler": [0, 180, 0]})", {1, 0, 10}, 1},
    };
    // The three heights differ, so each answer names its column. For the wall at x = 2, a rocket
    // at world x = 1 is at local -1 and gets 1; world x used directly would give 2. The half turn
    // also maps 1 to -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_TRUE(h.Place(std::string(R"({"prefab": "Prefabs/Wall", "transform": )") + c.transform +
                            R"(, "components": [{"type": "ObstacleWall", "wallCountList": [1, 3, 2]}]})"));
        h.Step();
        EXPECT_EQ(h.Get<ObstacleWall>("Wall").GetAreaBox(c.rocket, 0.15f), c.height);
    }
}

// A kinematic body running along z that asks every wall it touches for its height, as the
// rocket does on contact.
class WallProbe : public Component {
    APOGEE_COMPONENT(WallProbe, Component)
public:
    float speed = 5;
    std::vector<int> heights;
    void Update() override {
        transform().SetPosition(transform().Position() + Vec3{0, 0, speed * engine().time().DeltaTime()});
    }
    // Passes the probe's world position at the moment of contact. The wall component must sit on
    // the same object as the tagged collider, as the pointer is not checked.
    void OnTriggerEnter(Collider& other) override {
        if (other.CompareTag(TagLayer::tagObstacleWall))
            heights.push_back(
                other.gameObject().GetComponent<ObstacleWall>()->GetAreaBox(transform().Position(), 0.15f));
    }
};

TEST(ObstacleWall, ARocketRunningThroughTwiceIsToldTheHeightOnce) {
    test::PiecesHarness h;
    ASSERT_TRUE(h.Place(WallWith("[1, 2, 3]") + R"(,
        {"name": "Rocket", "transform": {"position": [1, 0, -3]},
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.5}]})"));
    // At speed 5, 1.5 s carry the probe from z = -3 to about 4.5, clear of the wall on the far
    // side. At x = 1 it meets only the third column, whose band runs from 0.35 to 1.65, hence the
    // 3.
    WallProbe& probe = h.Get("Rocket").AddComponent<WallProbe>();
    h.StepSeconds(1.5f);
    EXPECT_EQ(probe.heights, (std::vector<int>{3}));
    // Back in front of the wall and through again: its trigger is off.
    probe.transform().SetPosition({1, 0, -3});
    // GetAreaBox disabled the trigger during the first pass, so this one must leave the list as it
    // was.
    h.StepSeconds(1.5f);
    EXPECT_EQ(probe.heights, (std::vector<int>{3}));
}

// A wall's size is its block count: copies of the block template, built at start. Sizes that
// would freeze the level (or the level checker's workers) are refused when the file loads.
TEST(ObstacleWall, ColumnCountsOutOfRangeAreRefusedAtLoadNamingFileObjectAndField) {
    struct Case {
        const char* name;
        std::string columns;
        std::string line;  // after "SceneLoader::LoadScene-> scenes/PiecesTest.json: object \"Wall\", field "
    };
    std::string twentyOne = "[1";
    for (int i = 1; i < 21; ++i) twentyOne += ", 1";
    twentyOne += "]";
    // 4294967296 is 2 to the power 32 and would wrap to 0, a valid count, if it were narrowed to
    // 32 bits before the range check; the message must therefore show the full number.
    const std::vector<Case> cases = {
        {"a column of a billion blocks", "[1, 1000000000, 1]",
         R"("ObstacleWall.wallCountList[1]": 1000000000 is out of range (0 to 10))"},
        {"a column past the tallest stack", "[11]", R"("ObstacleWall.wallCountList[0]": 11 is out of range (0 to 10))"},
        {"a negative column", "[0, -1]", R"("ObstacleWall.wallCountList[1]": -1 is out of range (0 to 10))"},
        {"INT_MAX", "[2147483647]", R"("ObstacleWall.wallCountList[0]": 2147483647 is out of range (0 to 10))"},
        {"past int", "[4294967296]", R"("ObstacleWall.wallCountList[0]": 4294967296 is out of range (0 to 10))"},
        {"21 columns", twentyOne, R"("ObstacleWall.wallCountList": expected at most 20 entries, got 21)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_NE(h->resources().Load("Prefabs/Wall"), nullptr);  // the template stays cached either way
        // Counted after the prefab is loaded, so whatever that load adds is in both counts and
        // only objects from the refused file could make a difference.
        const size_t before = h->ObjectCount();
        EXPECT_FALSE(h.Place(WallWith(c.columns)));
        EXPECT_EQ(h.CountLine(R"(SceneLoader::LoadScene-> scenes/PiecesTest.json: object "Wall", field )" + c.line), 1);
        // Together with the line above, this shows that the refusal is the only error logged, with
        // no follow-up errors from a half-loaded wall.
        EXPECT_EQ(h.LinesAt(LogLevel::Error).size(), 1u);
        h.Step();
        EXPECT_EQ(h->ObjectCount(), before);  // nothing of the file joined the scene
    }
    // The limits themselves load and build.
    test::PiecesHarness h;
    // Reaches both limits at once: 20 columns of 10 blocks make the 200 expected below.
    std::string widest = "[";
    for (int i = 0; i < 20; ++i) widest += i ? ", 10" : "10";
    ASSERT_TRUE(h.Place(WallWith(widest + "]")));
    h.Step();
    EXPECT_EQ(BuiltBlocks(h.Get<ObstacleWall>("Wall")).size(), 200u);
}

}  // namespace
}  // namespace apogee
