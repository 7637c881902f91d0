#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

std::vector<std::string>* g_journal = nullptr;

struct Late final : EngineModule {
    explicit Late(Engine&) {}
    void FixedStep(Engine&) override { g_journal->push_back("late.fixed"); }
    void Render(Engine&) override { g_journal->push_back("late.render"); }
};

// Creates another module from inside its own hook, as a trigger handler starting the first
// tween does: the list grows while it is being walked.
struct Spawner final : EngineModule {
    explicit Spawner(Engine&) {}
    void FixedStep(Engine& e) override {
        g_journal->push_back("spawner.fixed");
        for (int i = 0; i < 2; ++i) e.Module<Late>();
    }
    void Render(Engine&) override { g_journal->push_back("spawner.render"); }
};

TEST(EngineModules, AModuleCreatedDuringAHookJoinsFromTheNextCall) {
    std::vector<std::string> journal;
    g_journal = &journal;
    test::Harness h;
    h->Module<Spawner>();
    h.StepWith(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"spawner.fixed", "spawner.render", "late.render"}));
    EXPECT_EQ(&h->Module<Late>(), h->FindModule<Late>());
    journal.clear();
    h.StepWith(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"spawner.fixed", "late.fixed", "spawner.render", "late.render"}));
    g_journal = nullptr;
}

}  // namespace
}  // namespace apogee
