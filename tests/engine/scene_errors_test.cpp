/*
 * Loads scenes that each hold one fault and checks both the message and the clean-up. A table
 * pairs each scene text with the exact error line it should produce, and a parameterized test runs
 * every row in a harness of its own: it takes object counts, loads the text, compares the log,
 * then takes the counts again. Component types must be registered before a load, and the hook
 * journal, which all tests share, must be empty before it. A separate test asks for a scene file
 * that does not exist and checks which objects are left afterwards.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "fixtures/test_components.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// One row of the table. The label is used twice, in failure output and as the source of the test's
// name, so two labels must still differ once everything but letters and digits is dropped. The
// expected text is a std::string because one row is joined together from pieces at start-up.
struct BadScene {
    const char* label;
    const char* text;      // the content of scenes/case.json
    std::string expected;  // the one error line, after "SceneLoader::LoadScene-> scenes/case.json: "
};

// The field names of Probe in the order the error message lists them, so adding, renaming or
// moving a field there means changing this text too. It has to stand above the table: objects in
// one source file are initialized from top to bottom, and a row of the table copies this string.
const std::string kProbeFields =
    "flag, count, small, speed, precise, label, size, axis, turn, tint, mode, flavor, counts, modes, switches, stage, "
    "stages";

// The messages name a fault by what is known at that point. An object without a usable name is
// given by index, as in objects[0].name; later ones by their path, as in Root/Child. A component
// is components[1] while its type is in doubt, and its own fields then use the type name, as in
// Probe.counts[2]. Errors inside a prefab are chained from the outer object to the inner file.
// Lines and columns count from 1: in the first row the brace follows three spaces, "tag", a colon
// and a space, so it is at column 11.
const BadScene kBadScenes[] = {
    {"malformed JSON", "{\"objects\": [\n  {\"name\": \"Root\",\n   \"tag\": }\n]}",
     "malformed JSON at line 3, column 11: syntax error while parsing value - unexpected '}'; expected '[', '{', or "
     "a literal"},
    {"scene is not an object", R"([1, 2])", R"(expected a scene object {"objects": [...]}, got an array of 2)"},
    {"unknown scene key", R"({"objets": []})", R"(field "objets": unknown key (scene keys: objects))"},
    {"objects not an array", R"({"objects": {"name": "Root"}})",
     R"(field "objects": expected an array of objects, got an object)"},
    {"object is not an object", R"({"objects": [{"name": "Root"}, 7]})",
     R"(field "objects[1]": expected an object, got 7)"},
    {"name is not a string", R"({"objects": [{"name": 5}]})", R"(field "objects[0].name": expected a string, got 5)"},
    {"unknown object key", R"({"objects": [{"name": "Root", "positon": [1, 2, 3]}]})",
     R"(object "Root", field "positon": unknown key (object keys: name, id, prefab, tag, layer, active, transform, components, children))"},
    {"layer is not an integer", R"({"objects": [{"name": "Root", "layer": "UI"}]})",
     R"(object "Root", field "layer": expected an integer, got "UI")"},
    {"active is not a flag", R"({"objects": [{"name": "Root", "active": 1}]})",
     R"(object "Root", field "active": expected true or false, got 1)"},
    {"children not an array", R"({"objects": [{"name": "Root", "children": {"name": "Child"}}]})",
     R"(object "Root", field "children": expected an array of objects, got an object)"},
    {"unknown transform field", R"({"objects": [{"name": "Root", "transform": {"pos": [0, 1, 0]}}]})",
     R"(object "Root", field "transform.pos": unknown field (fields: position, rotation, euler, scale))"},
    {"transform value of the wrong shape", R"({"objects": [{"name": "Root", "transform": {"scale": 2}}]})",
     R"(object "Root", field "transform.scale": expected an array of 3 numbers, got 2)"},
    {"unknown component type",
     R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [{"type": "Probe"}, {"type": "Spiner"}]}]}]})",
     R"(object "Root/Child", field "components[1].type": unknown component type "Spiner")"},
    {"component without a type", R"({"objects": [{"name": "Root", "components": [{"speed": 1}]}]})",
     R"(object "Root", field "components[0]": missing "type")"},
    {"transform listed as a component", R"({"objects": [{"name": "Root", "components": [{"type": "Transform"}]}]})",
     R"(object "Root", field "components[0].type": the transform is set by the object's "transform" values, not as a component)"},
    {"enabled is not a flag", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "enabled": "no"}]}]})",
     R"(object "Root", field "components[0].enabled": expected true or false, got "no")"},
    {"unknown field", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "sped": 1}]}]})",
     "object \"Root\", field \"Probe.sped\": unknown field (fields: " + kProbeFields + ")"},
    {"a field kept only by clones", R"({"objects": [{"name": "Root", "components": [{"type": "Orbiter", "laps": 2}]}]})",
     R"(object "Root", field "Orbiter.laps": unknown field (fields: speed, radius))"},
    {"unknown field in a field-less type", R"({"objects": [{"name": "Root", "components": [{"type": "Plain", "value": 2}]}]})",
     R"(object "Root", field "Plain.value": unknown field (this type has no fields))"},
    {"string for a number",
     R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [{"type": "Probe", "speed": "fast"}]}]}]})",
     R"(object "Root/Child", field "Probe.speed": expected a number, got "fast")"},
    {"fraction for an integer", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "count": 1.5}]}]})",
     R"(object "Root", field "Probe.count": expected an integer, got 1.5)"},
    {"integer out of range", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "small": 300}]}]})",
     R"(object "Root", field "Probe.small": integer 300 is out of range for this field)"},
    {"number for a flag", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "flag": 0}]}]})",
     R"(object "Root", field "Probe.flag": expected true or false, got 0)"},
    {"number for a string", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "label": 3}]}]})",
     R"(object "Root", field "Probe.label": expected a string, got 3)"},
    {"vector of the wrong length", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "axis": [1, 2]}]}]})",
     R"(object "Root", field "Probe.axis": expected an array of 3 numbers, got an array of 2)"},
    {"vector with a text element", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "size": [1, "2"]}]}]})",
     R"(object "Root", field "Probe.size": expected an array of 2 numbers, got [1] = "2")"},
    {"bad colour text", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "tint": "#GG0000"}]}]})",
     R"(object "Root", field "Probe.tint": expected a colour ("#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)]), got "#GG0000")"},
    {"colour with two channels", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "tint": [1, 0]}]}]})",
     R"(object "Root", field "Probe.tint": expected a colour ("#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)]), got an array of 2)"},
    {"unknown enum name", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "mode": "Sloww"}]}]})",
     R"(object "Root", field "Probe.mode": unknown value "Sloww" (values: Slow, Fast, Wild))"},
    {"flag for an enum", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "flavor": true}]}]})",
     R"(object "Root", field "Probe.flavor": expected a name or an integer, got true)"},
    {"list element of the wrong type",
     R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "counts": [1, 2, "three"]}]}]})",
     R"(object "Root", field "Probe.counts[2]": expected an integer, got "three")"},
    {"single value for a list", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "modes": "Fast"}]}]})",
     R"(object "Root", field "Probe.modes": expected an array, got "Fast")"},
    {"struct field of the wrong type",
     R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "stages": [{"fuel": 1}, {"fuel": true}]}]}]})",
     R"(object "Root", field "Probe.stages[1].fuel": expected a number, got true)"},
    {"unknown struct field", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "stage": {"fual": 1}}]}]})",
     R"(object "Root", field "Probe.stage.fual": unknown field (fields: fuel, model))"},
    {"struct given as a number", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "stage": 1}]}]})",
     R"(object "Root", field "Probe.stage": expected an object of fields, got 1)"},
    {"dangling id", R"({"objects": [{"name": "Root", "components": [{"type": "Linker", "object": "#nobody"}]}]})",
     R"(object "Root", field "Linker.object": dangling reference "#nobody": no id "nobody" in this file)"},
    {"dangling path", R"({"objects": [{"name": "Root", "components": [{"type": "Linker", "pivot": "Root/Nope"}]}]})",
     R"(object "Root", field "Linker.pivot": dangling reference "Root/Nope": no object at that path in this file)"},
    {"dangling child below an id",
     R"({"objects": [{"name": "Root", "id": "r", "components": [{"type": "Linker", "objects": ["#r", "#r/Gone"]}]}]})",
     R"(object "Root", field "Linker.objects[1]": dangling reference "#r/Gone": "Root" has no child "Gone")"},
    {"object without the wanted component",
     R"({"objects": [{"name": "Root", "id": "r", "components": [{"type": "Linker", "probe": "#r"}]}]})",
     R"(object "Root", field "Linker.probe": reference "#r": "Root" has no Probe component)"},
    {"component id of another type",
     R"({"objects": [{"name": "Root", "components": [{"type": "Linker", "id": "link", "probe": "#link"}]}]})",
     R"(object "Root", field "Linker.probe": reference "#link" is a Linker, not a Probe)"},
    {"number for a reference", R"({"objects": [{"name": "Root", "components": [{"type": "Linker", "object": 5}]}]})",
     R"(object "Root", field "Linker.object": expected a reference ("#id", "#id/Child" or "Root/Child") or null, got 5)"},
    {"duplicate id", R"({"objects": [{"name": "Root", "children": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]}]})",
     R"(object "Root/B", field "id": duplicate id "x" (also on "Root/A"))"},
    {"id with a slash", R"({"objects": [{"name": "Root", "id": "a/b"}]})",
     R"(object "Root", field "id": an id is a non-empty name without '/' or a leading '#', got "a/b")"},
    {"missing prefab", R"({"objects": [{"name": "Root", "children": [{"prefab": "Items/Nope"}]}]})",
     R"(object "Root/Nope", field "prefab": missing prefab "Items/Nope" (Items/Nope.json not found))"},
    {"prefab path is not a string", R"({"objects": [{"prefab": ["Items/Crate"]}]})",
     R"(field "objects[0].prefab": expected a string, got an array of 1)"},
    {"prefab cycle", R"({"objects": [{"prefab": "Cycle/A"}]})",
     R"(object "A", field "prefab": in prefab "Cycle/A": Cycle/B.json: object "B/A", field "prefab": prefab cycle: Cycle/A -> Cycle/B -> Cycle/A)"},
    {"bad field inside a prefab", R"({"objects": [{"prefab": "Bad/Field", "name": "Thing"}]})",
     R"(object "Thing", field "prefab": in prefab "Bad/Field": Bad/Field.json: object "Broken/Part", field "Probe.speed": expected a number, got "fast")"},
    {"malformed prefab", R"({"objects": [{"prefab": "Bad/Malformed"}]})",
     R"(object "Malformed", field "prefab": in prefab "Bad/Malformed": Bad/Malformed.json: malformed JSON at line 4, column 21: syntax error while parsing object key - unexpected '}'; expected string literal)"},
    {"bad override on a prefab instance",
     R"({"objects": [{"prefab": "Items/Crate", "components": [{"type": "Probe", "count": "many"}]}]})",
     R"(object "Crate", field "Probe.count": expected an integer, got "many")"},
    {"fault after good objects and a good instance",
     R"({"objects": [{"name": "Good", "components": [{"type": "Probe"}]}, {"prefab": "Items/Crate"}, {"name": "Last", "components": [{"type": "Nope"}]}]})",
     R"(object "Last", field "components[0].type": unknown component type "Nope")"},
};

// GoogleTest finds this function through the argument's namespace, so it must stay in the same one
// as BadScene. Without it a failing case would be shown as the raw bytes of the struct and not by
// its label.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.label; }

class SceneErrors : public ::testing::TestWithParam<BadScene> {
protected:
    // Runs before every row, so registering the components has to be repeatable. The journal
    // outlives a single test; entries left by an earlier one would make the check that no hook ran
    // fail for the wrong reason.
    void SetUp() override {
        test::RegisterTestComponents();
        test::HookLog::Journal().clear();
    }
};

// The check is all or nothing: a scene with a fault anywhere leaves no object behind, even when
// the objects before the fault were valid. The row with the good objects and the good prefab
// instance is the hardest case, since there is already something to undo when its last object
// fails.
TEST_P(SceneErrors, OneErrorLineNamesFileObjectAndFieldAndNothingOfTheFileRemains) {
    const BadScene& c = GetParam();
    // The asset root is needed although the scene text comes from memory, because several rows
    // refer to prefab files such as Cycle/A and Bad/Field.
    test::Harness h({.assetRoot = test::FixtureRoot()});
    ASSERT_NE(h->resources().Load("Items/Crate"), nullptr);  // a valid prefab stays cached either way
    h.Step();
    // The baseline is taken after the prefab load and one step. Some rows use Items/Crate
    // themselves; if it were first loaded by the scene, the cached prefab would look like a
    // leftover of the failed load.
    const size_t objectsBefore = h->ObjectCount();
    const uint32_t liveBefore = Object::LiveCount();

    // The path only labels the text that is passed with it, and it comes back as the start of the
    // expected error line.
    EXPECT_FALSE(SceneLoader::LoadSceneText(h.engine(), "scenes/case.json", c.text));

    const std::string expected = "SceneLoader::LoadScene-> scenes/case.json: " + c.expected;
    // The whole list is compared, so a second error that merely follows from the first one fails
    // the test as well.
    EXPECT_EQ(h.LinesAt(LogLevel::Error), (std::vector<std::string>{expected}));
    EXPECT_TRUE(h.LinesAt(LogLevel::Warning).empty());
    std::vector<GameObject*> roots;
    h->RootObjects(roots);
    // Checked before the next step: the objects of the failed scene must already be out of the
    // root list when the load returns.
    EXPECT_TRUE(roots.empty());
    EXPECT_TRUE(test::HookLog::Journal().empty());  // no hook ran for any object of the file
    // The counts are compared after a step, just as the baseline was taken after one.
    h.Step();
    EXPECT_EQ(h->ObjectCount(), objectsBefore);
    // This count belongs to the Object class and not to one engine, so it also catches an object
    // that is still alive but that the engine no longer counts.
    EXPECT_EQ(Object::LiveCount(), liveBefore);
}

// ValuesIn copies the rows, and the function below turns each label into the last part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(BadContent, SceneErrors, ::testing::ValuesIn(kBadScenes),
                         [](const ::testing::TestParamInfo<BadScene>& param) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, and the names must be unique and not empty. "id
                             // with a slash" becomes "idwithaslash".
                             std::string name;
                             // The cast in the loop is needed because isalnum is undefined for
                             // negative values, which a plain char can hold for text outside
                             // ASCII.
                             for (const char* p = param.param.label; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// Covers the switch from one loaded scene to another that cannot be found. It is a plain test
// without the fixture above, so it registers the components itself.
TEST(SceneErrorsOnDisk, AFailedSceneLoadLeavesOnlyTheSurvivors) {
    test::RegisterTestComponents();
    test::Harness h({.assetRoot = test::FixtureRoot()});
    GameObject& keeper = h.Create("Keeper");
    h->DontDestroyOnLoad(keeper);
    // A real scene is loaded first, so that there are objects for the failed load to leave behind
    // or remove.
    ASSERT_TRUE(h->LoadSceneNow("Level"));
    h->LoadScene("Nowhere");
    // The request and its result are apart: the error and the remaining objects are checked once
    // this step has run.
    h.Step();
    EXPECT_EQ(h.LinesAt(LogLevel::Error),
              (std::vector<std::string>{"SceneLoader::LoadScene-> no scene \"Nowhere\" (scenes/Nowhere.json not found)"}));
    std::vector<GameObject*> roots;
    h->RootObjects(roots);
    // The objects of "Level" are gone although nothing replaced them: a failed load does not bring
    // the previous scene back. The keeper alone stays, because it was marked to survive loads.
    EXPECT_EQ(roots, (std::vector<GameObject*>{&keeper}));
}

}  // namespace
}  // namespace apogee
