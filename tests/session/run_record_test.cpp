// Run records: the text round trip keeps every value bit for bit, and a damaged file is refused
// with the file, the line and what is wrong.
#include "session/run_record.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/temp_folder.h"

namespace apogee::tools {
namespace {

TEST(RunRecord, TextRoundTripKeepsEveryValue) {
    RunRecord r;
    r.scene = "Loading";
    r.screenWidth = 720;
    r.screenHeight = 1280;
    r.settings = {{"GameLevel", 7}, {"GameSound", 0}};
    // A step holds from its frame until the next entry: frames 0 to 4 take 1/60 s, frames 5 and on
    // take 0.0171234 s. The StepOf checks at the end look at both sides of that change.
    r.steps = {{0, 1.0f / 60.0f}, {5, 0.0171234f}};
    // Values such as 0.1f have no exact binary form, so the text must carry enough digits to read
    // back as the very same float. The events stand in frame order and end before frame 9, as the
    // reader demands.
    r.touches = {{3, RunTouch::Kind::Down, 0, {360, 640.5f}},
                 {4, RunTouch::Kind::Move, 0, {361.25f, 640.5f}},
                 {6, RunTouch::Kind::Cancel, 0, {}},
                 {7, RunTouch::Kind::Up, 1, {0.1f, 1279.9f}}};
    r.frames = 9;
    test::TempFolder folder("apogee-run");
    std::string error;
    ASSERT_TRUE(r.Save(folder / "run.txt", error)) << error;
    RunRecord back;
    ASSERT_TRUE(RunRecord::Load(folder / "run.txt", back, error)) << error;
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.screenWidth, 720);
    EXPECT_EQ(back.screenHeight, 1280);
    EXPECT_EQ(back.settings, r.settings);
    EXPECT_EQ(back.steps, r.steps);
    ASSERT_EQ(back.touches.size(), r.touches.size());
    // Compared field by field, without a tolerance, so that the position of a Cancel can be left
    // out: none was given for it.
    for (size_t i = 0; i < r.touches.size(); ++i) {
        EXPECT_EQ(back.touches[i].frame, r.touches[i].frame);
        EXPECT_EQ(back.touches[i].kind, r.touches[i].kind);
        EXPECT_EQ(back.touches[i].finger, r.touches[i].finger);
        if (r.touches[i].kind == RunTouch::Kind::Cancel) continue;
        EXPECT_EQ(back.touches[i].position.x, r.touches[i].position.x);
        EXPECT_EQ(back.touches[i].position.y, r.touches[i].position.y);
    }
    EXPECT_EQ(back.frames, 9);
    EXPECT_EQ(back.StepOf(4), 1.0f / 60.0f);
    EXPECT_EQ(back.StepOf(5), 0.0171234f);
}

TEST(RunRecord, ADamagedRecordIsRefusedWithTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* error;  // the start of the message after "run.txt:"
    };
    const Case cases[] = {
        {"", "0: empty file"},
        {"apogee-run 2\nend 1\n", "1: not a run record"},
        {"apogee-run 1\nscene PlayScene\n", "2: the record has no end line"},
        {"apogee-run 1\nscreen 0 1280\nend 1\n", "2: expected \"screen W H\""},
        {"apogee-run 1\nsetting GameLevel two\nend 1\n", "2: expected \"setting KEY VALUE\""},
        {"apogee-run 1\n0 dt 0\nend 1\n", "2: expected a time step above 0"},
        {"apogee-run 1\n0 dt 5000\nend 1\n", "2: expected a time step above 0 and at most 3600 s"},
        {"apogee-run 1\n3 down 0 1 2\n2 up 0 1 2\nend 5\n", "3: frame 2 comes after frame 3"},
        {"apogee-run 1\n0 down 0 nan 2\nend 5\n", "2: expected a finite touch position"},
        {"apogee-run 1\n0 jump 0 1 2\nend 5\n", "2: expected \"FRAME down|move|up"},
        {"apogee-run 1\n7 down 0 1 2\nend 5\n", "3: an event at frame 7 lies past the end"},
        {"apogee-run 1\nhello\nend 5\n", "2: unknown line \"hello\""},
        {"apogee-run 1\nend 5\n0 down 0 1 2\n", "3: text after the end line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RunRecord r;
        std::string error;
        // "run.txt" is only the name put into messages; the text itself is passed in and no such
        // file exists.
        EXPECT_FALSE(RunRecord::FromText(c.text, "run.txt", r, error));
        // rfind with position 0 matches only at the very start, so the message may go on after the
        // expected part, as it does for the time step of 0.
        EXPECT_EQ(error.rfind(std::string("run.txt:") + c.error, 0), 0u) << error;
    }
    // Blank lines, comments and Windows line ends are read past.
    RunRecord r;
    // Mixes both line ends with an empty line, one of spaces only and a comment, and the end line
    // itself carries a Windows line end.
    std::string error;
    EXPECT_TRUE(RunRecord::FromText("apogee-run 1\r\n\n   \n# a note\nend 2\r\n", "run.txt", r, error)) << error;
}

}  // namespace
}  // namespace apogee::tools
