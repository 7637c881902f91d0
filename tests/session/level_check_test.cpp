// The checker against copies of the game's assets with level 1 broken: a wall no stack can pass
// and a planet out of any stack's reach each fail the check with a line naming the level and
// the reason; the shipped level 1 passes. A later pass takes over the random runs only where the
// environments cannot change play.
#include "session/level_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/temp_folder.h"

namespace apogee::tools {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A copy of the game's assets with `from` replaced by `to` in Level1.json.
void CopyAssetsWithLevel1(const test::TempFolder& folder, const std::string& from, const std::string& to) {
    std::filesystem::copy(APOGEE_TEST_ASSET_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    const std::string level = folder / "Levels/Level1.json";
    std::string text = ReadText(level);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " is not in Level1.json any more";
    text.replace(at, from.size(), to);
    std::ofstream(level, std::ios::trunc) << text;
}

CheckResult CheckLevel1(const std::string& assetRoot) {
    CheckDef def;
    def.assetRoot = assetRoot;
    def.firstLevel = def.lastLevel = 1;
    def.randomRuns = 2;
    def.jobs = 1;
    // Level 1 has no moving obstacle: the moment of the first touch changes nothing.
    def.starts = 1;
    return CheckLevels(def);
}

bool HasFailureStarting(const CheckResult& r, const std::string& start) {
    for (const std::string& f : r.failures)
        if (f.rfind(start, 0) == 0) return true;
    return false;
}

std::string Failures(const CheckResult& r) {
    std::string all;
    for (const std::string& f : r.failures) all += f + "\n";
    return all;
}

TEST(LevelCheck, TheShippedFirstLevelPasses) {
    const CheckResult r = CheckLevel1(APOGEE_TEST_ASSET_DIR);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.levels.size(), 1u);
    EXPECT_TRUE(r.ok) << Failures(r);
    EXPECT_EQ(r.levels[0].bestEnd, RunEnd::Landed);
    EXPECT_NE(r.levels[0].straightEnd, RunEnd::Broken);
}

TEST(LevelCheck, ABrokenCopyOfTheFirstLevelFailsNamingTheLevelAndTheReason) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* failure;
    };
    const Case cases[] = {
        // Ten blocks in every column take a full stack of ten.
        {"a wall no stack passes", "\"wallCountList\": [1, 1, 0, 1, 1]", "\"wallCountList\": [10, 10, 10, 10, 10]",
         "level 1: cannot be won"},
        // Far above what ten stages reach (about 266).
        {"a planet out of reach", "\"position\": [0, 77.14, 105.5]", "\"position\": [0, 600, 105.5]",
         "level 1: the planet is out of reach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder("apogee-levels");
        CopyAssetsWithLevel1(folder, c.from, c.to);
        const CheckResult r = CheckLevel1(folder.Path());
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(HasFailureStarting(r, c.failure)) << Failures(r);
    }
}

TEST(LevelCheck, LevelOneLostByAStraightRunFails) {
    // A wall that takes everything in the middle lane only: steering round it wins, going
    // straight loses.
    test::TempFolder folder("apogee-levels");
    CopyAssetsWithLevel1(folder, "\"wallCountList\": [1, 1, 0, 1, 1]", "\"wallCountList\": [0, 0, 10, 0, 0]");
    const CheckResult r = CheckLevel1(folder.Path());
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(HasFailureStarting(r, "level 1: rule 'forgiving start'")) << Failures(r);
    EXPECT_FALSE(HasFailureStarting(r, "level 1: cannot be won")) << Failures(r);
}

TEST(LevelCheck, ALaterPassTakesOverTheRandomRunsOnlyWhereTheEnvironmentsOnlyDraw) {
    // Level 31 is level 1's layout in the second environment. In a copy whose second environment
    // holds a collider, the environment could change play: the runs are played again there.
    test::TempFolder folder("apogee-levels");
    std::filesystem::copy(APOGEE_TEST_ASSET_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    const std::string environment = folder / "Environments/Environment1.json";
    std::string text = ReadText(environment);
    const std::string from = "\"name\": \"Environment1\",";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + from.size(), R"( "components": [{"type": "BoxCollider"}],)");
    std::ofstream(environment, std::ios::trunc) << text;

    for (const bool collider : {false, true}) {
        SCOPED_TRACE(collider ? "an environment with a collider" : "the shipped environments");
        CheckDef def;
        def.assetRoot = collider ? folder.Path() : std::string(APOGEE_TEST_ASSET_DIR);
        def.randomRuns = 3;
        def.starts = 1;
        const LevelReport first = CheckOneLevel(def, 1, 30, 4);
        ASSERT_TRUE(first.checked) << first.error;
        const LevelReport later = CheckOneLevel(def, 31, 30, 4, &first);
        def.shareRandomRuns = false;
        const LevelReport played = CheckOneLevel(def, 31, 30, 4, &first);
        ASSERT_TRUE(later.checked && played.checked) << later.error << played.error;
        EXPECT_EQ(later.randomShared, !collider);
        EXPECT_FALSE(played.randomShared);
        for (const LevelReport* r : {&later, &played}) {
            EXPECT_EQ(r->environment, 1);
            EXPECT_EQ(r->randomRuns, first.randomRuns);
            EXPECT_EQ(r->randomFailed, first.randomFailed);
            EXPECT_EQ(r->randomLanded, first.randomLanded);
            EXPECT_EQ(r->difficulty, first.difficulty);
            EXPECT_EQ(r->problems, 0) << r->firstProblem;
        }
    }
}

TEST(LevelCheck, AnAssetsFolderWithoutThePlaySceneIsAnError) {
    test::TempFolder folder("apogee-levels");
    const CheckResult r = CheckLevel1(folder.Path());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("play scene"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace apogee::tools
