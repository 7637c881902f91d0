#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace apogee {
namespace {

// Captures what a parse prints.
struct Captured {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ~Captured() {
        std::fclose(out);
        std::fclose(err);
    }
    static std::string Read(std::FILE* f) {
        std::rewind(f);
        std::string text;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof(buffer), f)) text.append(buffer, n);
        return text;
    }
};

struct Program {
    int frames = 600;
    float seconds = 20;
    std::string scene = "Loading";
    bool tap = false;
    CommandLine cl{"apogee_headless", "The game with no window."};
    Program() {
        cl.Int("--frames", "N", &frames, 0, 1000, "frames to step");
        cl.Float("--seconds", "S", &seconds, 0.1f, 60.0f, "seconds");
        cl.Text("--scene", "NAME", &scene, "scene to start");
        cl.Flag("--tap", &tap, "tap once");
    }
    CommandLine::Result Parse(std::vector<const char*> args, Captured& io) {
        args.insert(args.begin(), "apogee_headless");
        return cl.Parse(static_cast<int>(args.size()), args.data(), io.out, io.err);
    }
};

TEST(CommandLine, GoodOptionsSetTheirValues) {
    Program p;
    Captured io;
    EXPECT_EQ(p.Parse({"--frames", "120", "--scene=PlayScene", "--tap", "--seconds", "2.5"}, io),
              CommandLine::Result::Run);
    EXPECT_EQ(p.frames, 120);
    EXPECT_EQ(p.scene, "PlayScene");
    EXPECT_TRUE(p.tap);
    EXPECT_FLOAT_EQ(p.seconds, 2.5f);
    EXPECT_EQ(Captured::Read(io.err), "");

    Program defaults;
    EXPECT_EQ(defaults.Parse({}, io), CommandLine::Result::Run);
    EXPECT_EQ(defaults.frames, 600);
    EXPECT_FALSE(defaults.tap);
}

TEST(CommandLine, BadOptionsAndValuesStopWithTheReasonAndTheUsageLine) {
    struct Case {
        std::vector<const char*> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--frames", "abc"}, "--frames: expected a whole number from 0 to 1000, got \"abc\""},
        {{"--frames", "-3"}, "--frames: expected a whole number from 0 to 1000, got \"-3\""},
        {{"--frames", "12x"}, "--frames: expected a whole number from 0 to 1000, got \"12x\""},
        {{"--frames", "99999999999999999999"}, "expected a whole number from 0 to 1000"},
        {{"--frames=1001"}, "got \"1001\""},
        {{"--frames"}, "--frames needs a value (N)"},
        {{"--seconds", "nan"}, "--seconds: expected a number from 0.1 to 60, got \"nan\""},
        {{"--scene", ""}, "--scene: expected a non-empty value, got \"\""},
        {{"--tap=yes"}, "--tap takes no value"},
        {{"--fast"}, "unknown option \"--fast\""},
        {{"frames"}, "unknown option \"frames\""},
    };
    for (const Case& c : cases) {
        Program p;
        Captured io;
        EXPECT_EQ(p.Parse(c.args, io), CommandLine::Result::Error) << c.reason;
        EXPECT_EQ(CommandLine::ExitCode(CommandLine::Result::Error), 2);
        const std::string err = Captured::Read(io.err);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("\nusage: apogee_headless [--frames N] [--seconds S] [--scene NAME] [--tap]\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(p.frames, 600) << "a refused value leaves the default: " << c.reason;
    }
}

TEST(CommandLine, HelpListsEveryOptionAndExitsZero) {
    Program p;
    Captured io;
    EXPECT_EQ(p.Parse({"--frames", "5", "--help", "--bogus"}, io), CommandLine::Result::Help);
    EXPECT_EQ(CommandLine::ExitCode(CommandLine::Result::Help), 0);
    const std::string out = Captured::Read(io.out);
    EXPECT_TRUE(out.starts_with("usage: apogee_headless ")) << out;
    for (const char* line : {"--frames N", "--seconds S", "--scene NAME", "--tap", "--help"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    EXPECT_EQ(Captured::Read(io.err), "");
}

}  // namespace
}  // namespace apogee
