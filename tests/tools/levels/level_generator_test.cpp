// The layout generator: the same seed composes the same file and another seed another; a layout
// read back from its JSON keeps its pieces; no two shipped layouts share a sequence of pieces;
// and a generated layout, checked by the generator in the real game, loads in a copy of the
// assets as level 2 and passes the check there.
#include "levels/level_generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "harness/temp_folder.h"
#include "session/level_check.h"

namespace apogee::tools {
namespace {

LevelLayout ReadBack(const std::string& text) {
    LevelLayout layout;
    std::string error;
    EXPECT_TRUE(ReadLayout(nlohmann::json::parse(text), layout, error)) << error;
    return layout;
}

TEST(LevelGenerator, TheSameSeedComposesTheSameFile) {
    for (const int target : {15, 50, 85}) {
        SCOPED_TRACE(target);
        const std::string a = PrettyJson(LayoutJson(ComposeLayout(7, target, 0, "Level11")));
        const std::string b = PrettyJson(LayoutJson(ComposeLayout(7, target, 0, "Level11")));
        const std::string c = PrettyJson(LayoutJson(ComposeLayout(8, target, 0, "Level11")));
        EXPECT_EQ(a, b);
        EXPECT_NE(a, c);
    }
}

TEST(LevelGenerator, ALayoutReadBackFromItsFileKeepsItsPieces) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const LevelLayout layout = ComposeLayout(seed, static_cast<int>(seed) * 5, 0, "Level11");
        const LevelLayout back = ReadBack(PrettyJson(LayoutJson(layout)));
        EXPECT_EQ(PieceSequence(back), PieceSequence(layout));
        EXPECT_EQ(PickupCount(back), PickupCount(layout));
        EXPECT_EQ(back.stages, layout.stages);
        EXPECT_EQ(DescribeLayout(back), DescribeLayout(layout));
    }
}

TEST(LevelGenerator, NoTwoShippedLayoutsShareASequenceOfPieces) {
    std::map<std::string, std::string> seen;
    int layouts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(APOGEE_TEST_ASSET_DIR) + "/Levels")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        LevelLayout layout;
        std::string error;
        ASSERT_TRUE(ReadLayout(nlohmann::json::parse(file), layout, error)) << entry.path() << ": " << error;
        const std::string sequence = PieceSequence(layout);
        const auto [it, fresh] = seen.emplace(sequence, entry.path().filename().string());
        EXPECT_TRUE(fresh) << entry.path().filename() << " and " << it->second << " share " << sequence;
        ++layouts;
    }
    EXPECT_GE(layouts, 30);
}

TEST(LevelGenerator, AGeneratedLayoutLoadsAndPassesTheCheck) {
    GenerateDef def;
    def.assetRoot = APOGEE_TEST_ASSET_DIR;
    def.seed = 1;
    def.target = 30;
    def.stages = 5;
    def.tries = 3;
    def.tolerance = 100;  // the first candidate that meets the rules
    def.randomRuns = 8;
    def.name = "Level2";
    const GenerateResult g = GenerateLevel(def);
    ASSERT_TRUE(g.ok) << g.error;
    EXPECT_FALSE(g.description.empty());

    test::TempFolder folder("apogee-generated");
    std::filesystem::copy(APOGEE_TEST_ASSET_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    std::ofstream(std::filesystem::path(folder.Path()) / "Levels/Level2.json", std::ios::trunc)
        << PrettyJson(LayoutJson(g.layout));
    CheckDef check;
    check.assetRoot = folder.Path();
    check.firstLevel = check.lastLevel = 2;
    check.randomRuns = 8;
    check.starts = 1;
    check.jobs = 1;
    const CheckResult r = CheckLevels(check);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.levels.size(), 1u);
    std::string failures;
    for (const std::string& f : r.failures) failures += f + "\n";
    EXPECT_TRUE(r.ok) << failures;
    EXPECT_EQ(r.levels[0].RandomFailPercent(), g.failPercent);
}

}  // namespace
}  // namespace apogee::tools
