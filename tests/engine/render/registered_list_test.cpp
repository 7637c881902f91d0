// The render module's registration lists: the headless game never reads them (it draws nothing),
// so the holes that removals leave must not pile up over scene after scene; order is kept.
#include "engine/render/registered_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/mesh_renderer.h"
#include "harness/harness.h"

namespace apogee {
namespace {

TEST(RegisteredList, RemovalsThatNobodyReadsKeepTheStorageBoundedAndTheOrder) {
    test::Harness h;
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 64; ++i) renderers.push_back(&h.Create("Thing").AddComponent<MeshRenderer>());
    RegisteredList<MeshRenderer> list;
    // A hundred scenes' worth of renderers come and go with no read in between.
    for (int round = 0; round < 100; ++round) {
        for (MeshRenderer* r : renderers) EXPECT_TRUE(list.Add(r));
        for (MeshRenderer* r : renderers) EXPECT_TRUE(list.Remove(r));
    }
    EXPECT_LE(list.StoredEntries(), renderers.size());
    EXPECT_TRUE(list.empty());

    for (int i : {3, 1, 2, 5}) list.Add(renderers[static_cast<size_t>(i)]);
    list.Remove(renderers[1]);
    list.Remove(renderers[5]);
    EXPECT_EQ(list.Items(), (std::vector<MeshRenderer*>{renderers[3], renderers[2]}));
    EXPECT_FALSE(list.Contains(renderers[1]));
    EXPECT_FALSE(list.Remove(renderers[1]));
}

}  // namespace
}  // namespace apogee
