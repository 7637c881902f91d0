/*
 * Checks the prefab cache behind Load: a path yields one template, kept outside the scene and
 * handed out again on later calls. The tests follow a template from its first load or its
 * registration in code, through nesting and scene changes, to Clear. Failed loads are covered as
 * well: they return null, log one exact error line, and leave neither a cache entry nor stray
 * objects. Most checks compare pointers, because being the same template matters as much as having
 * the right content.
 */
#include "engine/scenes/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fixtures/test_components.h"
#include "harness/harness.h"

namespace apogee {
namespace {

using Lines = std::vector<std::string>;

// The hook journal is shared between tests, so it is cleared here; the tests that expect it to be
// empty depend on that.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterTestComponents();
        test::HookLog::Journal().clear();
    }
    test::Harness h{{.assetRoot = test::FixtureRoot()}};
};

TEST_F(ResourcesTest, LoadBuildsATemplateOnceOutsideTheScene) {
    GameObject* crate = h->resources().Load("Items/Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_FALSE(crate->InScene());
    EXPECT_EQ(crate->Name(), "Crate");
    EXPECT_EQ(crate->Tag(), "Box");
    EXPECT_EQ(h->resources().Load("Items/Crate"), crate);
    EXPECT_TRUE(h->resources().IsCached("Items/Crate"));
    EXPECT_TRUE(test::HookLog::Journal().empty());  // templates get no hooks
    // Scene searches by name and by type must both miss the template, or game code could pick up a
    // prefab as if it were a placed object.
    EXPECT_EQ(h->Find("Crate"), nullptr);
    EXPECT_EQ(h->FindObjectOfType<test::FieldProbe>(), nullptr);
    std::vector<GameObject*> roots;
    h->RootObjects(roots);
    EXPECT_TRUE(roots.empty());
    h.Step(3);
    EXPECT_TRUE(test::HookLog::Journal().empty());
    EXPECT_TRUE(h.Log().empty());
}

// Each path is loaded twice, since a failure must not be remembered: the second call has to try
// again and log the same line. The log is cleared before each call because the comparison covers
// the whole list of errors.
TEST_F(ResourcesTest, MissingOrBadPrefabIsNullAndOneErrorLine) {
    struct Case {
        const char* path;
        const char* line;
    };
    const Case cases[] = {
        {"Items/Nope", R"(Resources::Load-> no prefab "Items/Nope" (Items/Nope.json not found))"},
        {"Bad/Field", R"(Resources::Load-> Bad/Field.json: object "Broken/Part", field "FieldProbe.speed": )"
                      R"(expected a number, got "fast")"},
        {"Bad/Malformed",
         "Resources::Load-> Bad/Malformed.json: malformed JSON at line 4, column 21: syntax error while parsing object "
         "key - unexpected '}'; expected string literal"},
        {"Cycle/A", R"(Resources::Load-> Cycle/A.json: object "A/B", field "prefab": in prefab "Cycle/B": )"
                    R"(Cycle/B.json: object "B/A", field "prefab": prefab cycle: Cycle/A -> Cycle/B -> Cycle/A)"},
        // Another spelling of Items/Crate would be a second template of the same file.
        {"Items//Crate", R"(Resources::Load-> prefab path "Items//Crate" is not a plain path below the asset folder )"
                         R"((an optional leading "/", then parts separated by single "/", none empty, "." or ".."))"},
        {"../fixtures/Items/Crate",
         R"(Resources::Load-> prefab path "../fixtures/Items/Crate" is not a plain path below the asset folder )"
         R"((an optional leading "/", then parts separated by single "/", none empty, "." or ".."))"},
    };
    const size_t objectsBefore = h->ObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        h.ClearLog();
        EXPECT_EQ(h->resources().Load(c.path), nullptr);
        EXPECT_EQ(h.LinesAt(LogLevel::Error), (Lines{c.line}));
        EXPECT_FALSE(h->resources().IsCached(c.path));
        h.ClearLog();
        EXPECT_EQ(h->resources().Load(c.path), nullptr);  // tried again, reported again
        EXPECT_EQ(h.LinesAt(LogLevel::Error), (Lines{c.line}));
        // A failed load may have built some objects before it hit the error. After one step the
        // count must be back to where it started.
        h.Step();
        EXPECT_EQ(h->ObjectCount(), objectsBefore);
    }
    EXPECT_FALSE(h->resources().Exists("Items/Nope"));
    EXPECT_TRUE(h->resources().Exists("Bad/Field"));  // the file is there, however bad
    // The path rule applies to Exists too: the file is there, but the leading "." makes the
    // spelling invalid.
    EXPECT_FALSE(h->resources().Exists("./Items/Crate"));
}

// The slash is ignored both when storing and when looking up, so either spelling can be used for
// Add and Load.
TEST_F(ResourcesTest, ALeadingSlashNamesTheSameTemplate) {
    GameObject* crate = h->resources().Load("/Items/Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(h->resources().Load("Items/Crate"), crate);
    EXPECT_TRUE(h->resources().IsCached("/Items/Crate"));
    GameObject& made = h->CreateTemplate("Made");
    h->resources().Add("/Code/Made", made);
    EXPECT_EQ(h->resources().Load("Code/Made"), &made);
}

// Loading the pallet also caches the crate it contains, under the crate's own path. The pallet
// holds a separate copy, and the label's references resolve to parts of that copy.
TEST_F(ResourcesTest, NestedPrefabsAreCachedOnTheirOwnAndResolvedInsideTheCopy) {
    GameObject* pallet = h->resources().Load("Items/Pallet");
    ASSERT_NE(pallet, nullptr);
    EXPECT_TRUE(h->resources().IsCached("Items/Crate"));
    GameObject* crate = h->resources().Load("Items/Crate");
    Transform* top = pallet->transform().Find("Crate");
    ASSERT_NE(top, nullptr);
    EXPECT_NE(&top->gameObject(), crate);
    EXPECT_FALSE(top->gameObject().InScene());
    auto* label = pallet->transform().Find("Label")->gameObject().GetComponent<test::RefProbe>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->object.Get(), &top->Find("Lid")->gameObject());
    EXPECT_EQ(label->probe.Get(), top->gameObject().GetComponent<test::FieldProbe>());
    // The nested copy's own references point inside the copy, not into the Crate template.
    auto* topProbe = top->gameObject().GetComponent<test::FieldProbe>();
    EXPECT_EQ(topProbe->stage.model.Get(), &top->Find("Lid")->gameObject());
}

// Load returns the added object itself, not a copy, and Exists accepts it as well. A scene object
// is refused with an error line and stays uncached.
TEST_F(ResourcesTest, TemplatesAddedInCodeAreServedByLoad) {
    GameObject& made = h->CreateTemplate("Made");
    made.AddComponent<test::BareComponent>();
    h->resources().Add("Code/Made", made);
    EXPECT_EQ(h->resources().Load("Code/Made"), &made);
    EXPECT_TRUE(h->resources().Exists("Code/Made"));

    GameObject& live = h.Create("Live");
    h->resources().Add("Code/Live", live);
    EXPECT_EQ(h.LinesAt(LogLevel::Error),
              (Lines{R"(Resources::Add-> "Code/Live": "Live" is a scene object, not a template; it is not cached)"}));
    EXPECT_FALSE(h->resources().IsCached("Code/Live"));
}

// Clear takes effect at once: the reference reads as empty without a step in between.
TEST_F(ResourcesTest, ClearDestroysTemplatesAndTheNextLoadBuildsAnew) {
    Ref<GameObject> first(h->resources().Load("Items/Crate"));
    ASSERT_TRUE(first);
    h->resources().Clear();
    EXPECT_FALSE(first);
    EXPECT_FALSE(h->resources().IsCached("Items/Crate"));
    GameObject* second = h->resources().Load("Items/Crate");
    ASSERT_NE(second, nullptr);
    // Compared as references, because the new template could be allocated at the old one's address
    // and raw pointers would then look equal.
    EXPECT_NE(Ref<GameObject>(second), first);
}

TEST_F(ResourcesTest, TemplatesOutliveSceneLoads) {
    // Held as a Ref because it turns false if its object is destroyed, whereas a raw pointer would
    // not show it.
    Ref<GameObject> crate(h->resources().Load("Items/Crate"));
    h->LoadScene("Next");
    h.Step();
    EXPECT_TRUE(crate);
    EXPECT_EQ(h->resources().Load("Items/Crate"), crate.Get());
}

}  // namespace
}  // namespace apogee
