/*
 * Checks that layer names, layer indices and mask bits agree wherever they are used: in direct
 * lookups, on objects read from a scene, in overlap queries and in component fields that hold a
 * mask. An index is a bit position in a mask, so a layer given by name in a scene and a mask built
 * from the same name select the same colliders. The loading tests feed JSON text to the scene
 * loader inside a test harness, then look at the resulting objects or at the harness's log.
 */
#include "engine/objects/layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scenes/component_registry.h"
#include "engine/scenes/fields.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// A component with a mask field, as the rocket's pick-up search has.
class MaskHolder : public Component {
    APOGEE_COMPONENT(MaskHolder, Component)
public:
    uint32_t mask = 0;
    static void Describe(Fields<MaskHolder>& f) { f.Field("mask", &MaskHolder::mask, LayerMaskCodec{}); }
};

TEST(Layers, NamesAndIndicesRoundTrip) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"MinRocket", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer);
        EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
    }
    EXPECT_EQ(Layers::NameToLayer("minrocket"), -1);  // names are exact
    EXPECT_EQ(Layers::NameToLayer(""), -1);           // unnamed layers are not found by ""
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
}

TEST(Layers, MasksByName) {
    EXPECT_EQ(Layers::GetMask({"MinRocket"}), 1u << 8);
    EXPECT_EQ(Layers::GetMask({"Default", "MinRocket"}), (1u << 0) | (1u << 8));
    // An unknown name adds no bit and does not spoil the others: the result is 256, from bit 8
    // alone.
    EXPECT_EQ(Layers::GetMask({"MinRocket", "NoSuchLayer"}), 1u << 8);
    EXPECT_EQ(Layers::GetMask({}), 0u);
}

TEST(Layers, ObjectsTakeTheirLayerByNameAndQueriesFilterByIt) {
    test::Harness h;
    ASSERT_TRUE(SceneLoader::LoadSceneText(h.engine(), "scenes/Layers.json", R"({"objects": [
        {"name": "Pickup", "layer": "MinRocket", "components": [{"type": "SphereCollider", "isTrigger": true}]},
        {"name": "Rock", "layer": 0, "components": [{"type": "SphereCollider"}]}
    ]})"));
    GameObject* pickup = h->Find("Pickup");
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->Layer(), Layers::MinRocket);

    // Neither object gives a position, so the mask decides the result: 256 finds the trigger, and
    // 257 below finds the solid rock as well.
    const std::vector<Collider*> items = Physics::OverlapSphere({0, 0, 0}, 1, Layers::GetMask({"MinRocket"}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(&items[0]->gameObject(), pickup);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, Layers::GetMask({"Default", "MinRocket"})).size(), 2u);
}

TEST(Layers, MaskFieldsReadNamesListsAndNumbers) {
    // The loader looks components up by type name, so registration has to come before the first
    // load.
    ComponentRegistry::Register<MaskHolder>();
    struct Case {
        const char* name;
        const char* value;
        uint32_t mask;
        const char* error;  // nullptr: loads
    };
    // A bare number is taken as the mask itself, while list entries must be names, so [8] is
    // refused. 4294967295 is 2^32 - 1, the largest mask that fits, and -1 is refused rather than
    // wrapped to the same bits. The mask column is not read for rows with an error.
    const Case cases[] = {
        {"one name", R"("MinRocket")", 1u << 8, nullptr},
        {"a list of names", R"(["Default", "MinRocket"])", (1u << 0) | (1u << 8), nullptr},
        {"an empty list", "[]", 0, nullptr},
        {"the bits", "4294967295", 0xFFFFFFFFu, nullptr},
        {"an unknown name", R"("Pickups")", 0,
         R"(field "MaskHolder.mask": unknown layer "Pickups" (known: Default, TransparentFX, Ignore Raycast, Water, MinRocket))"},
        {"an unknown name in a list", R"(["Default", "Nope"])", 0,
         R"(field "MaskHolder.mask[1]": unknown layer "Nope")"},
        {"a number in a list", "[8]", 0, R"(field "MaskHolder.mask[0]": expected a layer name, got 8)"},
        {"a negative mask", "-1", 0, R"(field "MaskHolder.mask": mask -1 is out of range)"},
        {"a flag", "true", 0, "expected a layer name, a list of layer names or a mask number, got true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine and log for each case keep an earlier Holder or error line from satisfying
        // this one.
        test::Harness h;
        // The value goes in as raw JSON, which is why the string cases carry their own quotes.
        const std::string text =
            std::string(R"({"objects": [{"name": "Holder", "components": [{"type": "MaskHolder", "mask": )") + c.value +
            "}]}]}";
        const bool loaded = SceneLoader::LoadSceneText(h.engine(), "scenes/Mask.json", text);
        if (!c.error) {
            ASSERT_TRUE(loaded);
            EXPECT_EQ(h->Find("Holder")->GetComponent<MaskHolder>()->mask, c.mask);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_TRUE(h.HasLineContaining(c.error)) << (h.Log().empty() ? "" : h.Log().back().text);
        }
    }
}

}  // namespace
}  // namespace apogee
