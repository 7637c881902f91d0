/*
 * Loads small scenes from text and checks that the values written in JSON arrive in the right
 * members of components and transforms. Most tests go through a fixture helper that puts one
 * component entry on an object and hands back the built component; the others load a whole scene
 * and look its objects up by name. Together they cover value kinds, defaults, accepted spellings,
 * references, inheritance and changes to prefab instances. Tests that load several texts in a row
 * switch scenes in between, because objects are found by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fixtures/test_components.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"

namespace apogee {
namespace {

using test::FieldProbe;
using test::Mode;

// GoogleTest builds a new fixture object for each test, so the harness, its scene and its log are
// not shared between tests.
class SceneFields : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterTestComponents(); }

    // Loads one object "P" holding the given component entry and returns that component.
    template <class T>
    T* LoadOne(const std::string& componentJson) {
        // The child Kid is there so that an entry can refer to "P/Kid" as well as to its own
        // object "P". The tail closes the component list, the object, the object list and the
        // scene.
        const std::string text =
            R"({"objects": [{"name": "P", "children": [{"name": "Kid"}], "components": [)" + componentJson + "]}]}";
        // Callers must check for null before using the result: it is returned when the load fails,
        // when P is not found, or when P lacks the wanted component.
        if (!SceneLoader::LoadSceneText(h.engine(), "scenes/fields.json", text)) return nullptr;
        GameObject* p = h->Find("P");
        return p ? p->GetComponent<T>() : nullptr;
    }

    test::Harness h{{.assetRoot = test::FixtureRoot()}};
};

// Gives nearly every described field a value other than its default, so a field that was skipped
// or written to the wrong place shows up.
TEST_F(SceneFields, ReadsEveryValueKind) {
    FieldProbe* p =
        LoadOne<FieldProbe>(R"({"type": "FieldProbe", "flag": true, "count": -12, "small": 255, "speed": 2.5,
        "precise": 0.125, "label": "hello", "size": [1, 2], "axis": [3, 4, 5], "turn": [0, 0, 0.6, 0.8],
        "tint": [0.5, 0.25, 1], "mode": "Wild", "flavor": "Spicy", "counts": [1, 2, 3], "modes": ["Fast", 0],
        "switches": [true, false, true], "stage": {"fuel": 4, "model": "P/Kid"},
        "stages": [{"fuel": 1}, {"model": "P"}]})");
    // On failure the last log line is printed, which is normally the loader's reason. The test for
    // an empty log keeps back() from being called on an empty list.
    ASSERT_NE(p, nullptr) << (h.Log().empty() ? "" : h.Log().back().text);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -12);
    EXPECT_EQ(p->small, 255);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_DOUBLE_EQ(p->precise, 0.125);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->size, Vec2(1, 2));
    EXPECT_EQ(p->axis, Vec3(3, 4, 5));
    EXPECT_EQ(p->turn, (Quat{0, 0, 0.6f, 0.8f}));
    // The file gives three channels, and the missing alpha reads as 1.
    EXPECT_EQ(p->tint, Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(p->mode, Mode::Wild);
    EXPECT_EQ(p->flavor, test::Flavor::Spicy);
    EXPECT_EQ(p->counts, (std::vector<int>{1, 2, 3}));
    // Names and numbers may be mixed within one list: the 0 in the file reads as Slow.
    EXPECT_EQ(p->modes, (std::vector<Mode>{Mode::Fast, Mode::Slow}));
    EXPECT_EQ(p->switches, (std::vector<bool>{true, false, true}));
    GameObject* owner = h->Find("P");
    EXPECT_FLOAT_EQ(p->stage.fuel, 4.0f);
    EXPECT_EQ(p->stage.model.Get(), &owner->transform().Find("Kid")->gameObject());
    ASSERT_EQ(p->stages.size(), 2u);
    EXPECT_FLOAT_EQ(p->stages[0].fuel, 1.0f);
    // The first entry sets just the fuel, so its reference stays empty.
    EXPECT_FALSE(p->stages[0].model);
    EXPECT_FLOAT_EQ(p->stages[1].fuel, 1.0f);  // the struct's default
    // A component may refer to the very object it sits on.
    EXPECT_EQ(p->stages[1].model.Get(), owner);
    EXPECT_EQ(p->notDescribed, 0);
}

// An entry sets just the fields it names. The others are compared with the values a new component
// has.
TEST_F(SceneFields, FieldsAbsentFromTheFileKeepTheConstructorValues) {
    FieldProbe* p = LoadOne<FieldProbe>(R"({"type": "FieldProbe", "label": "only"})");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "only");
    EXPECT_EQ(p->count, 0);
    EXPECT_EQ(p->tint, Color());
    EXPECT_EQ(p->mode, Mode::Slow);
}

struct ColorCase {
    const char* json;
    Color expected;
};

// Covers arrays with and without alpha, hex text and a colour name. In "#00FF0000" the last pair
// is the alpha, so the result is green with alpha 0.
TEST_F(SceneFields, ColoursReadFromArraysAndHtmlText) {
    const ColorCase cases[] = {
        {R"([1, 0.5, 0])", {1, 0.5f, 0, 1}}, {R"([0, 0, 1, 0.25])", {0, 0, 1, 0.25f}},
        {R"("#FF0000")", {1, 0, 0, 1}},      {R"("#00FF0000")", {0, 1, 0, 0}},
        {R"("white")", {1, 1, 1, 1}},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.json);
        // Without this, the P of the previous case could still be there and Find might return it.
        h->LoadSceneNow("Next");  // a clean scene for each case
        FieldProbe* p = LoadOne<FieldProbe>(std::string(R"({"type": "FieldProbe", "tint": )") + c.json + "}");
        ASSERT_NE(p, nullptr);
        // A small tolerance, so that the test does not depend on how the channels are rounded when
        // converted.
        EXPECT_NEAR(p->tint.r, c.expected.r, 1e-6f);
        EXPECT_NEAR(p->tint.g, c.expected.g, 1e-6f);
        EXPECT_NEAR(p->tint.b, c.expected.b, 1e-6f);
        EXPECT_NEAR(p->tint.a, c.expected.a, 1e-6f);
    }
}

// The text holds bare members without braces, so one case can set both fields.
struct NumberCase {
    const char* json;
    int count;
    Mode mode;
};

TEST_F(SceneFields, IntegersAcceptWholeFloatsAndEnumsAcceptNamesOrValues) {
    // A whole number written as 3.0 is accepted for an integer. Mode 7 gives Wild, so numbers are
    // matched to enum values and not to positions in the list of names. The lowest int is written
    // as -2147483647 - 1 because 2147483648 itself does not fit an int.
    const NumberCase cases[] = {
        {R"("count": 3.0, "mode": 7)", 3, Mode::Wild},
        {R"("count": -2147483648, "mode": "Fast")", -2147483647 - 1, Mode::Fast},
        {R"("count": 2147483647, "mode": 0)", 2147483647, Mode::Slow},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.json);
        h->LoadSceneNow("Next");
        FieldProbe* p = LoadOne<FieldProbe>(std::string(R"({"type": "FieldProbe", )") + c.json + "}");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->count, c.count);
        EXPECT_EQ(p->mode, c.mode);
    }
}

TEST_F(SceneFields, TransformTakesPositionRotationEulerAndScale) {
    ASSERT_TRUE(SceneLoader::LoadSceneText(h.engine(), "scenes/t.json", R"({"objects": [
        {"name": "A", "transform": {"position": [1, 2, 3], "rotation": [0, 0.70710678, 0, 0.70710678]}},
        {"name": "B", "transform": {"rotation": [0, 1, 0, 0], "euler": [30, 0, 0], "scale": [1, 2, 3]}}]})"));
    // The rotation is stored as x, y, z, w. Half the angle has a sine of 0.70710678, so the angle
    // is 90 degrees, here about y.
    const Transform& a = h->Find("A")->transform();
    EXPECT_EQ(a.LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(a.LocalEulerAngles().y, 90.0f, 1e-3f);
    // B gives both forms on purpose. Its rotation is a half turn about y, so 30 degrees about x
    // can only come from the Euler angles.
    const Transform& b = h->Find("B")->transform();
    EXPECT_NEAR(b.LocalEulerAngles().x, 30.0f, 1e-3f);  // Euler angles win over the rotation
    EXPECT_NEAR(b.LocalEulerAngles().y, 0.0f, 1e-3f);
    EXPECT_EQ(b.LocalScale(), Vec3(1, 2, 3));
}

TEST_F(SceneFields, InheritedFieldsPropertiesAndSecondaryBasesReadIntoTheRightPlace) {
    auto* orbiter = LoadOne<test::TestOrbiter>(R"({"type": "TestOrbiter", "speed": 4, "radius": 2.5})");
    ASSERT_NE(orbiter, nullptr);
    EXPECT_FLOAT_EQ(orbiter->speed, 4.0f);
    EXPECT_FLOAT_EQ(orbiter->Radius(), 2.5f);

    // The two tickers point at each other by component id. The first names t2 before that entry
    // has been reached, so references cannot be resolved while the entries are read one by one.
    ASSERT_TRUE(SceneLoader::LoadSceneText(h.engine(), "scenes/tick.json", R"({"objects": [
        {"name": "T", "components": [{"type": "TestTicker", "id": "t1", "ticks": 6, "period": 0.5, "next": "#t2"},
                                     {"type": "TestTicker", "id": "t2", "next": "#t1"}]}]})"));
    std::vector<test::TestTicker*> tickers;
    h->Find("T")->GetComponents(tickers);
    // The checks by index rely on the components being returned in file order.
    ASSERT_EQ(tickers.size(), 2u);
    EXPECT_EQ(tickers[0]->ticks, 6);
    EXPECT_FLOAT_EQ(tickers[0]->period, 0.5f);
    EXPECT_EQ(tickers[0]->next.Get(), tickers[1]);
    EXPECT_EQ(tickers[1]->next.Get(), tickers[0]);
}

// Entries on an instance are matched by type and in order: the first FieldProbe entry changes the
// one from the prefab, and the second finds none left and adds a new one.
TEST_F(SceneFields, ComponentsCanStartDisabledAndEntriesOnAnInstanceChangeItsComponentsInOrder) {
    ASSERT_TRUE(SceneLoader::LoadSceneText(h.engine(), "scenes/inst.json", R"({"objects": [
        {"name": "Off", "components": [{"type": "FieldProbe", "enabled": false}]},
        {"prefab": "Items/Crate", "components": [{"type": "FieldProbe", "label": "changed"},
                                                 {"type": "FieldProbe", "count": 9},
                                                 {"type": "BareComponent", "enabled": false}]}]})"));
    EXPECT_FALSE(h->Find("Off")->GetComponent<FieldProbe>()->Enabled());
    GameObject* crate = h->Find("Crate");
    std::vector<FieldProbe*> probes;
    crate->GetComponents(probes);
    ASSERT_EQ(probes.size(), 2u);  // the prefab's FieldProbe, changed, then one added
    EXPECT_EQ(probes[0]->label, "changed");
    // The entry does not mention the count and a new probe starts at 0, so this 1 comes from the
    // prefab and shows that unnamed fields survive the change.
    EXPECT_EQ(probes[0]->count, 1);
    EXPECT_EQ(probes[1]->count, 9);
    // The added probe starts from the defaults and takes nothing from the one before it.
    EXPECT_EQ(probes[1]->label, "");
    ASSERT_NE(crate->GetComponent<test::BareComponent>(), nullptr);
    EXPECT_FALSE(crate->GetComponent<test::BareComponent>()->Enabled());
}

}  // namespace
}  // namespace apogee
