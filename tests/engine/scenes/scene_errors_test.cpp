/*
 * Feeds the scene loader content that it must refuse and compares the whole error log with one
 * expected line. The main cases sit in a table of JSON text and message; a parameterised test
 * loads each text in a fresh harness and then checks that no root, object, hook entry or warning
 * is left behind. Small helpers build the JSON around a fault and the location part of its
 * message, so that a row shows little more than the fault itself. Two further tests go through
 * files on disk: a scene name without a file, and folders or oversized files found at a content
 * path.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/fixtures/test_components.h"
#include "engine/scenes/resources.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"
#include "harness/temp_folder.h"

namespace apogee {
namespace {

// One row of the table. The message is compared as a whole, so a change to any wording, key list
// or limit in the loader has to be repeated in the rows that quote it.
struct BadScene {
    // Also the source of the test's name, which keeps just the letters and digits. Two labels that
    // differ only in spaces or punctuation would therefore collide.
    const char* label;
    std::string text;      // the content of scenes/case.json
    std::string expected;  // the one error line, after "SceneLoader::LoadScene-> scenes/case.json: "
};

// A scene of the given objects.
std::string Objects(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// A scene of one object "Root" with one component entry (its members without braces).
std::string OnRoot(const std::string& component) {
    // The braces are added here, so a caller passes bare members: "speed": 1 becomes the entry
    // {"speed": 1} at index 0. That is why faults of the entry itself are reported at
    // components[0].
    return Objects(R"({"name": "Root", "components": [{)" + component + "}]}");
}
// The expected line's location part, then the message.
std::string At(const std::string& object, const std::string& field, const std::string& message) {
    // The object is given as its path from the root, such as Root/Child. Faults met before an
    // object has a usable name are reported by position instead, as in field "objects[0].name",
    // and those rows write their line out without this helper.
    return "object \"" + object + "\", field \"" + field + "\": " + message;
}

// The expected line for a prefab path of another spelling than the plain one (object "Crate").
std::string NotPlain(const std::string& path) {
    // The object can be fixed as Crate because an instance without a name of its own is called
    // after the last part of its prefab path. The row whose path ends in a slash sets the name
    // itself, since nothing follows its last slash.
    return At("Crate", "prefab",
              "prefab path \"" + path +
                  R"(" is not a plain path below the asset folder (an optional leading "/", then parts separated by )"
                  R"(single "/", none empty, "." or ".."))");
}

// Objects "L1/L2/.../L<depth>", each the only child of the one before.
std::string Nested(int depth) {
    // The first loop opens the objects and the second closes them, so depth 2 gives L1 holding L2
    // holding an empty children array. The table asks for 129 levels, one more than the loader
    // takes, and the fault is reported at children[0] of the object on level 128.
    std::string text;
    for (int i = 1; i <= depth; ++i) text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 1; i <= depth; ++i) text += "]}";
    return Objects(text);
}
// Gives the path the loader reports for the innermost object of Nested(depth): depth 3 yields
// L1/L2/L3. The slash goes before each part except the first.
std::string NestedPath(int depth) {
    std::string path;
    for (int i = 1; i <= depth; ++i) path += (i > 1 ? "/L" : "L") + std::to_string(i);
    return path;
}

// The field names of FieldProbe in the order the loader lists them. Adding, renaming or reordering
// a described field there changes the message and so this text. It has to stay above the table,
// which copies it while the globals of this file are initialised from top to bottom.
const std::string kProbeFields =
    "flag, count, small, speed, precise, label, size, axis, turn, tint, mode, flavor, counts, modes, switches, stage, "
    "stages";
// Ends just before the offending value, so that each row appends its own: the quoted text, or a
// summary such as "an array of 2". Like the list above, it must be defined before the table that
// uses it.
const std::string kColour = R"(expected a colour ("#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)]), got )";

// Each row holds one fault, except where the point is what came before it: the last row puts a
// good object and a good instance first, and both must vanish too. Positions in JSON errors count
// from 1. In the first row the third line is three spaces, "tag": in columns 4 to 9, a space, and
// the brace in column 11. In the unterminated string, 23 characters precede the 1048576 letters,
// which gives column 1048599. Faults inside a prefab are reported on the instance, with the
// prefab's own file, object and field nested in the message.
const BadScene kBadScenes[] = {
    // The file and its objects.
    {"malformed JSON", "{\"objects\": [\n  {\"name\": \"Root\",\n   \"tag\": }\n]}",
     "malformed JSON at line 3, column 11: syntax error while parsing value - unexpected '}'; expected '[', '{', or "
     "a literal"},
    {"scene is not an object", "[1, 2]", R"(expected a scene object {"objects": [...]}, got an array of 2)"},
    {"unknown scene key", R"({"objets": []})", R"(field "objets": unknown key (scene keys: objects))"},
    {"objects not an array", R"({"objects": {"name": "Root"}})",
     R"(field "objects": expected an array of objects, got an object)"},
    {"object is not an object", Objects(R"({"name": "Root"}, 7)"), R"(field "objects[1]": expected an object, got 7)"},
    {"name is not a string", Objects(R"({"name": 5})"), R"(field "objects[0].name": expected a string, got 5)"},
    {"unknown object key", Objects(R"({"name": "Root", "positon": [1, 2, 3]})"),
     At("Root", "positon",
        "unknown key (object keys: name, id, prefab, deferred, tag, layer, active, transform, components, children)")},
    {"layer names no layer", Objects(R"({"name": "Root", "layer": "UI"})"),
     At("Root", "layer", R"(unknown layer "UI" (known: Default, TransparentFX, Ignore Raycast, Water, MinRocket))")},
    {"layer is neither a number nor a name", Objects(R"({"name": "Root", "layer": true})"),
     At("Root", "layer", "expected a layer number or name, got true")},
    {"layer out of range", Objects(R"({"name": "Root", "layer": 32})"),
     At("Root", "layer", "layer 32 is out of range (0 to 31)")},
    {"active is not a flag", Objects(R"({"name": "Root", "active": 1})"),
     At("Root", "active", "expected true or false, got 1")},
    {"children not an array", Objects(R"({"name": "Root", "children": {"name": "Child"}})"),
     At("Root", "children", "expected an array of objects, got an object")},
    {"unknown transform field", Objects(R"({"name": "Root", "transform": {"pos": [0, 1, 0]}})"),
     At("Root", "transform.pos", "unknown field (fields: position, rotation, euler, scale)")},
    {"transform value of the wrong shape", Objects(R"({"name": "Root", "transform": {"scale": 2}})"),
     At("Root", "transform.scale", "expected an array of 3 numbers, got 2")},
    {"duplicate id", Objects(R"({"name": "Root", "children": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})"),
     At("Root/B", "id", R"(duplicate id "x" (also on "Root/A"))")},
    {"objects nested too deep", Nested(129),
     At(NestedPath(128), "children[0]", "objects nested deeper than 128 levels")},
    {"id with a slash", Objects(R"({"name": "Root", "id": "a/b"})"),
     At("Root", "id", R"(an id is a non-empty name without '/' or a leading '#', got "a/b")")},

    // Component entries.
    {"unknown component type",
     Objects(R"({"name": "Root", "children": [{"name": "Child", "components": [{"type": "FieldProbe"}, )"
             R"({"type": "Spiner"}]}]})"),
     At("Root/Child", "components[1].type", R"(unknown component type "Spiner")")},
    {"component without a type", OnRoot(R"("speed": 1)"), At("Root", "components[0]", R"(missing "type")")},
    {"transform listed as a component", OnRoot(R"("type": "Transform")"),
     At("Root", "components[0].type",
        R"(the transform is set by the object's "transform" values, not as a component)")},
    {"enabled is not a flag", OnRoot(R"("type": "FieldProbe", "enabled": "no")"),
     At("Root", "components[0].enabled", R"(expected true or false, got "no")")},
    {"unknown field", OnRoot(R"("type": "FieldProbe", "sped": 1)"),
     At("Root", "FieldProbe.sped", "unknown field (fields: " + kProbeFields + ")")},
    {"a field kept only by clones", OnRoot(R"("type": "TestOrbiter", "laps": 2)"),
     At("Root", "TestOrbiter.laps", "unknown field (fields: speed, radius)")},
    {"unknown field in a field-less type", OnRoot(R"("type": "BareComponent", "value": 2)"),
     At("Root", "BareComponent.value", "unknown field (this type has no fields)")},

    // Values.
    {"string for a number",
     Objects(R"({"name": "Root", "children": [{"name": "Child", )"
             R"("components": [{"type": "FieldProbe", "speed": "fast"}]}]})"),
     At("Root/Child", "FieldProbe.speed", R"(expected a number, got "fast")")},
    {"fraction for an integer", OnRoot(R"("type": "FieldProbe", "count": 1.5)"),
     At("Root", "FieldProbe.count", "expected an integer, got 1.5")},
    {"integer out of range", OnRoot(R"("type": "FieldProbe", "small": 300)"),
     At("Root", "FieldProbe.small", "integer 300 is out of range for this field")},
    {"number for a flag", OnRoot(R"("type": "FieldProbe", "flag": 0)"),
     At("Root", "FieldProbe.flag", "expected true or false, got 0")},
    {"number for a string", OnRoot(R"("type": "FieldProbe", "label": 3)"),
     At("Root", "FieldProbe.label", "expected a string, got 3")},
    {"vector of the wrong length", OnRoot(R"("type": "FieldProbe", "axis": [1, 2])"),
     At("Root", "FieldProbe.axis", "expected an array of 3 numbers, got an array of 2")},
    {"vector with a text element", OnRoot(R"("type": "FieldProbe", "size": [1, "2"])"),
     At("Root", "FieldProbe.size", R"(expected an array of 2 numbers, got [1] = "2")")},
    {"bad colour text", OnRoot(R"("type": "FieldProbe", "tint": "#GG0000")"),
     At("Root", "FieldProbe.tint", kColour + R"("#GG0000")")},
    {"colour with two channels", OnRoot(R"("type": "FieldProbe", "tint": [1, 0])"),
     At("Root", "FieldProbe.tint", kColour + "an array of 2")},
    {"unknown enum name", OnRoot(R"("type": "FieldProbe", "mode": "Sloww")"),
     At("Root", "FieldProbe.mode", R"(unknown value "Sloww" (values: Slow, Fast, Wild))")},
    {"flag for an enum", OnRoot(R"("type": "FieldProbe", "flavor": true)"),
     At("Root", "FieldProbe.flavor", "expected a name or an integer, got true")},
    {"list element of the wrong type", OnRoot(R"("type": "FieldProbe", "counts": [1, 2, "three"])"),
     At("Root", "FieldProbe.counts[2]", R"(expected an integer, got "three")")},
    {"single value for a list", OnRoot(R"("type": "FieldProbe", "modes": "Fast")"),
     At("Root", "FieldProbe.modes", R"(expected an array, got "Fast")")},
    {"struct field of the wrong type", OnRoot(R"("type": "FieldProbe", "stages": [{"fuel": 1}, {"fuel": true}])"),
     At("Root", "FieldProbe.stages[1].fuel", "expected a number, got true")},
    {"unknown struct field", OnRoot(R"("type": "FieldProbe", "stage": {"fual": 1})"),
     At("Root", "FieldProbe.stage.fual", "unknown field (fields: fuel, model)")},
    {"struct given as a number", OnRoot(R"("type": "FieldProbe", "stage": 1)"),
     At("Root", "FieldProbe.stage", "expected an object of fields, got 1")},

    // Found by fuzzing: texts cut for messages, and sizes that would freeze a frame or exhaust memory.
    {"long layer name ending in a two-byte character",
     Objects(R"({"name": "Root", "layer": ")" + std::string(39, 'a') + "\xC3\xA9\"}"),
     At("Root", "layer",
        R"(unknown layer ")" + std::string(39, 'a') +
            "\xC3\xA9\" (known: Default, TransparentFX, Ignore Raycast, Water, MinRocket)")},
    {"long wrong-typed text cut inside a character",
     OnRoot(R"("type": "FieldProbe", "speed": ")" + std::string(38, 'b') + "\xE2\x82\xAC\""),
     At("Root", "FieldProbe.speed", R"(expected a number, got ")" + std::string(38, 'b') + R"(...")")},
    {"wrong-typed text cut just before a character",
     OnRoot(R"("type": "FieldProbe", "speed": ")" + std::string(40, 'c') + "\xC3\xA9\""),
     At("Root", "FieldProbe.speed", R"(expected a number, got ")" + std::string(40, 'c') + R"(...")")},
    {"wrong-typed text of multi-byte characters only",
     OnRoot(R"("type": "FieldProbe", "count": ")" + std::string() +
            [] {
                // A value of the wrong type is quoted up to 40 bytes, and a character that would
                // cross the limit is dropped whole, so the message stays valid UTF-8. In the row
                // with 38 letters, a three-byte character would end at byte 41 and is left out.
                // With 40 letters the cut falls exactly between two characters. The long layer
                // name has 41 bytes and is still quoted in full, because unknown layer names are
                // cut at 64 instead.
                std::string text;
                // With no single-byte character in the text, a cut at exactly 40 bytes would land
                // inside a character, which is what this row needs.
                for (int i = 0; i < 15; ++i) text += "\xE6\x97\xA5";  // 45 bytes of three-byte characters
                return text;
            }() +
            "\""),
     At(
         "Root", "FieldProbe.count",
         R"(expected an integer, got ")" +
             [] {
                 std::string text;
                 // Thirteen characters take 39 bytes. The fourteenth would end at byte 42, past
                 // the limit of 40, so the quote stops one byte short of it and the dots follow.
                 for (int i = 0; i < 13; ++i) text += "\xE6\x97\xA5";  // whole characters within 40 bytes
                 return text;
             }() +
             R"(...")")},
    // A megabyte of text anywhere in a file is quoted by a short prefix only.
    {"a megabyte-long unterminated string", R"({"objects": [{"name": ")" + std::string(1 << 20, 'n'),
     "malformed JSON at line 1, column 1048599: syntax error while parsing value - invalid string: missing closing "
     "quote; last read: '\"" +
         std::string(63, 'n') + "...'"},
    {"a megabyte-long unknown key", Objects(R"({"name": "Root", ")" + std::string(1 << 20, 'k') + R"(": 1})"),
     At("Root", std::string(1024, 'k') + "...",
        "unknown key (object keys: name, id, prefab, deferred, tag, layer, active, transform, components, children)")},
    {"a megabyte-long object name",
     Objects(R"({"name": ")" + std::string(1 << 20, 'r') +
             R"(", "components": [{"type": "FieldProbe", "speed": "x"}]})"),
     At(std::string(1024, 'r') + "...", "FieldProbe.speed", R"(expected a number, got "x")")},
    {"a megabyte-long layer name", Objects(R"({"name": "Root", "layer": ")" + std::string(1 << 20, 'l') + R"("})"),
     At("Root", "layer",
        "unknown layer \"" + std::string(64, 'l') +
            "...\" (known: Default, TransparentFX, Ignore Raycast, Water, "
            "MinRocket)")},
    {"a megabyte-long reference", OnRoot(R"("type": "RefProbe", "object": "#)" + std::string(1 << 20, 'i') + "\""),
     At("Root", "RefProbe.object",
        "dangling reference \"#" + std::string(63, 'i') + "...\": no id \"" + std::string(64, 'i') +
            "...\" in this file")},
    {"maxParticles at INT_MAX", OnRoot(R"("type": "ParticleSystem", "settings": {"maxParticles": 2147483647})"),
     At("Root", "ParticleSystem.settings.maxParticles", "2147483647 is out of range (0 to 100000)")},
    {"negative maxParticles", OnRoot(R"("type": "ParticleSystem", "settings": {"maxParticles": -1})"),
     At("Root", "ParticleSystem.settings.maxParticles", "-1 is out of range (0 to 100000)")},
    {"rateOverTime 1e9", OnRoot(R"("type": "ParticleSystem", "settings": {"rateOverTime": 1e9})"),
     At("Root", "ParticleSystem.settings.rateOverTime", "1000000000.0 is out of range (0 to 100000)")},
    {"rateOverTime 1e30", OnRoot(R"("type": "ParticleSystem", "settings": {"rateOverTime": 1e30})"),
     At("Root", "ParticleSystem.settings.rateOverTime", "1e+30 is out of range (0 to 100000)")},
    {"rateOverDistance 1e30", OnRoot(R"("type": "ParticleSystem", "settings": {"rateOverDistance": 1e30})"),
     At("Root", "ParticleSystem.settings.rateOverDistance", "1e+30 is out of range (0 to 100000)")},
    {"simulationSpeed 1e30",
     OnRoot(R"("type": "ParticleSystem", "settings": {"looping": true, "simulationSpeed": 1e30})"),
     At("Root", "ParticleSystem.settings.simulationSpeed", "1e+30 is out of range (0 to 100)")},
    {"burst count at INT_MAX",
     OnRoot(R"("type": "ParticleSystem", "settings": {"bursts": [{"count": 5}, {"count": 2147483647}]})"),
     At("Root", "ParticleSystem.settings.bursts[1].count", "2147483647 is out of range (0 to 100000)")},
    {"burst cycles at INT_MAX", OnRoot(R"("type": "ParticleSystem", "settings": {"bursts": [{"cycles": 2147483647}]})"),
     At("Root", "ParticleSystem.settings.bursts[0].cycles", "2147483647 is out of range (0 to 1000)")},

    // References.
    {"dangling id", OnRoot(R"("type": "RefProbe", "object": "#nobody")"),
     At("Root", "RefProbe.object", R"(dangling reference "#nobody": no id "nobody" in this file)")},
    {"dangling path", OnRoot(R"("type": "RefProbe", "pivot": "Root/Nope")"),
     At("Root", "RefProbe.pivot", R"(dangling reference "Root/Nope": no object at that path in this file)")},
    {"dangling child below an id",
     Objects(R"({"name": "Root", "id": "r", "components": [{"type": "RefProbe", "objects": ["#r", "#r/Gone"]}]})"),
     At("Root", "RefProbe.objects[1]", R"(dangling reference "#r/Gone": "Root" has no child "Gone")")},
    {"object without the wanted component",
     Objects(R"({"name": "Root", "id": "r", "components": [{"type": "RefProbe", "probe": "#r"}]})"),
     At("Root", "RefProbe.probe", R"(reference "#r": "Root" has no FieldProbe component)")},
    {"component id of another type", OnRoot(R"("type": "RefProbe", "id": "link", "probe": "#link")"),
     At("Root", "RefProbe.probe", R"(reference "#link" is a RefProbe, not a FieldProbe)")},
    {"number for a reference", OnRoot(R"("type": "RefProbe", "object": 5)"),
     At("Root", "RefProbe.object", R"(expected a reference ("#id", "#id/Child" or "Root/Child") or null, got 5)")},

    // Prefabs.
    {"missing prefab", Objects(R"({"name": "Root", "children": [{"prefab": "Items/Nope"}]})"),
     At("Root/Nope", "prefab", R"(missing prefab "Items/Nope" (Items/Nope.json not found))")},
    // Another spelling of a prefab's file would cache a second template of it (or leave the assets).
    {"prefab path with an empty part", Objects(R"({"prefab": "Items//Crate"})"), NotPlain("Items//Crate")},
    {"prefab path with a dot part", Objects(R"({"prefab": "./Items/Crate"})"), NotPlain("./Items/Crate")},
    {"prefab path with a parent part", Objects(R"({"prefab": "Items/../Items/Crate"})"),
     NotPlain("Items/../Items/Crate")},
    {"prefab path ending in a slash", Objects(R"({"name": "Crate", "prefab": "Items/Crate/"})"),
     NotPlain("Items/Crate/")},
    {"prefab path is not a string", Objects(R"({"prefab": ["Items/Crate"]})"),
     R"(field "objects[0].prefab": expected a string, got an array of 1)"},
    {"prefab cycle", Objects(R"({"prefab": "Cycle/A"})"),
     At("A", "prefab",
        R"(in prefab "Cycle/A": Cycle/B.json: object "B/A", field "prefab": )"
        R"(prefab cycle: Cycle/A -> Cycle/B -> Cycle/A)")},
    {"bad field inside a prefab", Objects(R"({"prefab": "Bad/Field", "name": "Thing"})"),
     At("Thing", "prefab",
        R"(in prefab "Bad/Field": Bad/Field.json: object "Broken/Part", field "FieldProbe.speed": )"
        R"(expected a number, got "fast")")},
    {"malformed prefab", Objects(R"({"prefab": "Bad/Malformed"})"),
     At("Malformed", "prefab",
        R"(in prefab "Bad/Malformed": Bad/Malformed.json: malformed JSON at line 4, column 21: )"
        R"(syntax error while parsing object key - unexpected '}'; expected string literal)")},
    {"bad override on a prefab instance",
     Objects(R"({"prefab": "Items/Crate", "components": [{"type": "FieldProbe", "count": "many"}]})"),
     At("Crate", "FieldProbe.count", R"(expected an integer, got "many")")},
    {"deferred object that is no prefab instance", Objects(R"({"name": "Plain", "deferred": true})"),
     At("Plain", "deferred", R"(only a prefab instance can be deferred (no "prefab" on this object))")},
    {"deferred instance that starts active",
     Objects(R"({"prefab": "Items/Crate", "deferred": true, "active": true})"),
     At("Crate", "deferred", R"(a deferred instance must start inactive (no "active": true here))")},
    {"deferred instance with component entries",
     Objects(R"({"prefab": "Items/Crate", "deferred": true, "active": false, "components": []})"),
     At("Crate", "deferred", R"(a deferred instance is built from its prefab alone: no "components" here)")},
    {"deferred instance with children",
     Objects(R"({"prefab": "Items/Crate", "deferred": true, "active": false, "children": []})"),
     At("Crate", "deferred", R"(a deferred instance is built from its prefab alone: no "children" here)")},
    {"deferred is not a bool", Objects(R"({"prefab": "Items/Crate", "deferred": "yes"})"),
     At("Crate", "deferred", R"(expected true or false, got "yes")")},
    {"reference into a deferred instance",
     Objects(R"({"prefab": "Items/Crate", "id": "c", "deferred": true, "active": false}, )"
             R"({"name": "P", "components": [{"type": "RefProbe", "object": "#c/Lid"}]})"),
     At("P", "RefProbe.object",
        R"(dangling reference "#c/Lid": "Crate" has no child "Lid" (a deferred instance has no children )"
        R"(before it is first active))")},
    {"fault after good objects and a good instance",
     Objects(R"({"name": "Good", "components": [{"type": "FieldProbe"}]}, {"prefab": "Items/Crate"}, )"
             R"({"name": "Last", "components": [{"type": "Nope"}]})"),
     At("Last", "components[0].type", R"(unknown component type "Nope")")},
};

// GoogleTest finds this through the namespace of BadScene when it prints a parameter. Without it,
// the struct would be shown as a dump of raw bytes in test listings and failures.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.label; }

// Runs once per row. The set-up leaves the shared test state ready; the harness is made in the
// test body.
class SceneErrors : public ::testing::TestWithParam<BadScene> {
protected:
    void SetUp() override {
        // The loader has to know the test types by name first. Otherwise the rows about their
        // fields would fail earlier, with an unknown component type.
        test::RegisterTestComponents();
        // The journal is reached through a static call and not through a harness, so entries from
        // an earlier test would still be in it and break the check that no hook ran.
        test::HookLog::Journal().clear();
    }
};

// Measures the engine before the load, loads the faulty text, and measures again. A row passes
// when the load reports failure, logs exactly its one error, and leaves the engine as it was,
// whatever was built before the fault was met.
TEST_P(SceneErrors, OneErrorLineNamesFileObjectAndFieldAndNothingOfTheFileRemains) {
    const BadScene& c = GetParam();
    // The fixture folder supplies the prefabs that the rows name, both the good Items/Crate and
    // the broken ones below Bad and Cycle.
    test::Harness h({.assetRoot = test::FixtureRoot()});
    // Loaded before the counts are taken, because rows that use this prefab would otherwise add
    // its template to the totals and look like a leak. The broken prefabs are not preloaded, so
    // anything they left behind would show up as a difference.
    ASSERT_NE(h->resources().Load("Items/Crate"), nullptr);  // a valid prefab stays cached either way
    h.Step();
    // Taken after a step, as the later reading is, so that both counts describe the engine at the
    // same point of its frame.
    const size_t objectsBefore = h->ObjectCount();
    // A second measure next to the engine's own count. It is static, so it also covers objects
    // that exist without being counted by this engine, and it is compared with its earlier value
    // and not with zero.
    const uint32_t liveBefore = Object::LiveCount();

    // The text is passed in directly and no such file is needed. The given path serves as the name
    // at the front of the error line.
    EXPECT_FALSE(SceneLoader::LoadSceneText(h.engine(), "scenes/case.json", c.text));

    const std::string expected = "SceneLoader::LoadScene-> scenes/case.json: " + c.expected;
    // Comparing the whole list demands exactly one line. A follow-on error caused by the first
    // fault fails the test just as a missing or different message does.
    EXPECT_EQ(h.LinesAt(LogLevel::Error), (std::vector<std::string>{expected}));
    EXPECT_TRUE(h.LinesAt(LogLevel::Warning).empty());
    // The roots are checked straight after the call, without a step in between, so a half-built
    // scene must not be visible even for the rest of the frame.
    std::vector<GameObject*> roots;
    h->RootObjects(roots);
    EXPECT_TRUE(roots.empty());
    // The journal was last cleared in SetUp, before the prefab was loaded and the first step ran,
    // so neither of those may have logged a hook either.
    EXPECT_TRUE(test::HookLog::Journal().empty());  // no hook ran for any object of the file
    // The totals are compared after one more step, so they do not require that all removal is
    // finished when the load returns.
    h.Step();
    EXPECT_EQ(h->ObjectCount(), objectsBefore);
    EXPECT_EQ(Object::LiveCount(), liveBefore);
}

// Makes one test per row. GoogleTest accepts only letters, digits and underscores in a parameter
// name and requires the names to be unique, hence the filter over the label: "rateOverTime 1e9"
// becomes rateOverTime1e9, distinct from rateOverTime1e30.
INSTANTIATE_TEST_SUITE_P(BadContent, SceneErrors, ::testing::ValuesIn(kBadScenes),
                         [](const ::testing::TestParamInfo<BadScene>& param) {
                             std::string name;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold for bytes outside ASCII.
                             for (const char* p = param.param.label; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// Covers a scene change whose target has no file. The old scene is gone afterwards all the same,
// and what remains is the object marked to outlive scene loads.
TEST(SceneErrorsOnDisk, AFailedSceneLoadLeavesOnlyTheSurvivors) {
    test::RegisterTestComponents();
    test::Harness h({.assetRoot = test::FixtureRoot()});
    GameObject& keeper = h.Create("Keeper");
    h->DontDestroyOnLoad(keeper);
    // Has to succeed, or the final check would prove nothing about unloading. It must also log no
    // error, since the list compared below covers the whole test.
    ASSERT_TRUE(h->LoadSceneNow("Level"));
    // Unlike LoadSceneNow above, this call is followed by a step before anything is checked, so
    // the test expects the outcome by the end of that frame and not on return.
    h->LoadScene("Nowhere");
    h.Step();
    EXPECT_EQ(
        h.LinesAt(LogLevel::Error),
        (std::vector<std::string>{"SceneLoader::LoadScene-> no scene \"Nowhere\" (scenes/Nowhere.json not found)"}));
    std::vector<GameObject*> roots;
    h->RootObjects(roots);
    // An exact match: a root left from Level would fail here, and so would a lost keeper.
    EXPECT_EQ(roots, (std::vector<GameObject*>{&keeper}));
}

// The loader must judge a path by the kind and size of what is there before it reads the content.
// If the big files were parsed, their zero bytes would give a JSON error in place of the size
// message.
TEST(SceneErrorsOnDisk, AFileThatIsNotRegularOrTooBigIsRefusedUnread) {
    test::TempFolder root("apogee-content");
    // Folders whose names end in .json, so the path exists and a plain check for existence would
    // accept it.
    std::filesystem::create_directories(root / "scenes/Folder.json");
    std::filesystem::create_directories(root / "Items/Folder.json");
    for (const char* big : {"scenes/Huge.json", "Items/Huge.json"}) {
        std::filesystem::create_directories(std::filesystem::path(root / big).parent_path());
        // resize_file needs an existing file, so an empty one is created and closed first.
        std::ofstream(root / big).close();
        std::filesystem::resize_file(root / big, 300'000'000);  // sparse: no disk space taken
    }
    // The complete error line is stored, because the prefix depends on the entry point: scenes
    // report as SceneLoader::LoadScene, prefabs as Resources::Load.
    struct Case {
        const char* name;
        std::function<void(Engine&)> load;
        std::string line;
    };
    // Each refusal is tried through both entry points. The limit of 16 MiB is 16777216 bytes, so
    // 300000000 is far above it.
    const Case cases[] = {
        {"a folder as a scene", [](Engine& e) { e.LoadSceneNow("Folder"); },
         "SceneLoader::LoadScene-> scenes/Folder.json is not a regular file"},
        {"300 MB as a scene", [](Engine& e) { e.LoadSceneNow("Huge"); },
         "SceneLoader::LoadScene-> scenes/Huge.json is 300000000 bytes, more than the 16 MiB a content file may take"},
        {"a folder as a prefab", [](Engine& e) { e.resources().Load("Items/Folder"); },
         "Resources::Load-> Items/Folder.json is not a regular file"},
        {"300 MB as a prefab", [](Engine& e) { e.resources().Load("Items/Huge"); },
         "Resources::Load-> Items/Huge.json is 300000000 bytes, more than the 16 MiB a content file may take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case starts with an empty log, so the list below holds the lines
        // of this case alone. The temporary folder is declared outside the loop and outlives them
        // all.
        test::Harness h({.assetRoot = root.Path()});
        c.load(h.engine());
        EXPECT_EQ(h.LinesAt(LogLevel::Error), (std::vector<std::string>{c.line}));
    }
}

}  // namespace
}  // namespace apogee
