// Run record files from a hostile command line: what is not a regular file, or is bigger than
// a record may be, is refused in one line before it is read; a record is never saved over
// anything but a regular file; the programs' --record and the trace command's --lanes refuse a
// bad value with the reason and the usage line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "session/level_commands.h"
#include "session/play_session.h"
#include "session/run_record.h"

namespace apogee::tools {
namespace {

const std::string kShortRecord = "apogee-run 1\nscene PlayScene\nend 2\n";

// Binary mode keeps the bytes on disk equal to `text`: the cap test needs an exact file size, and
// others compare whole files with ToText().
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of `bytes` that takes no disk space.
void MakeSparseFile(const std::string& path, off_t bytes) {
    // ftruncate grows the empty file to the asked size without data being written, so it reads
    // back as zeros. A failed ASSERT leaves only this void helper, not the test that called it:
    // the caller still goes on to its own checks.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, bytes), 0);
    close(fd);
}

TEST(RunRecordFile, WhatIsNotARegularFileOrIsTooBigIsRefusedUnreadInOneLine) {
    test::TempFolder folder("apogee-run-file");
    struct Case {
        const char* name;
        // Called inside the loop, so each input appears just before it is loaded. The lambdas hold
        // `folder` by reference, so it has to outlive them.
        std::function<std::string()> make;  // makes the input; its path
        std::string error;                  // after the path
    };
    // /dev/zero never ends, and opening a FIFO for reading normally waits for a writer, so a Load
    // that opened or read first could hang here instead of failing. The two sizes bracket the size
    // check: one lies far past the cap of 16777216 bytes, the other a single byte past it.
    const Case cases[] = {
        {"a directory", [&] { return folder.Path(); },
         ": not a regular file (a directory); a run record is a text file"},
        {"/dev/zero", [] { return std::string("/dev/zero"); },
         ": not a regular file (a character device); a run record is a text file"},
        {"a FIFO with no writer",
         [&] {
             mkfifo((folder / "fifo").c_str(), 0600);
             return folder / "fifo";
         },
         ": not a regular file (a FIFO); a run record is a text file"},
        {"300 MB",
         [&] {
             MakeSparseFile(folder / "huge.run", 300'000'000);
             return folder / "huge.run";
         },
         ": 300000000 bytes, more than the 16 MiB a run record may take"},
        {"one byte past the cap",
         [&] {
             MakeSparseFile(folder / "over.run", RunRecord::kMaxFileBytes + 1);
             return folder / "over.run";
         },
         ": 16777217 bytes, more than the 16 MiB a run record may take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        RunRecord record;
        std::string error;
        EXPECT_FALSE(RunRecord::Load(path, record, error));
        // Compared whole rather than searched: the path comes first and nothing may follow the
        // reason, not even a line end.
        EXPECT_EQ(error, path + c.error);
    }
    // At the cap a record is still read (this one is a comment line and a record).
    const std::string atCap = folder / "at-cap.run";
    std::string text = "apogee-run 1\n#";
    // The filler is the cap less what surrounds it: the header line and the '#' are 14 bytes, the
    // "\nend 0\n" added next is 7, so 16777216 - 14 - 7 = 16777195 letters. Changing either piece
    // of text means changing this sum, which the ASSERT below checks.
    text += std::string(static_cast<size_t>(RunRecord::kMaxFileBytes) - text.size() - 7, 'x');
    text += "\nend 0\n";
    ASSERT_EQ(text.size(), static_cast<size_t>(RunRecord::kMaxFileBytes));
    WriteFile(atCap, text);
    RunRecord record;
    std::string error;
    EXPECT_TRUE(RunRecord::Load(atCap, record, error)) << error;
}

TEST(RunRecordFile, AHugeBadLineIsQuotedByAShortPrefixOnly) {
    struct Case {
        const char* name;
        std::string line;
        std::string quoted;
    };
    const std::string ten(10'000'000, 'x');
    // A quote keeps at most 64 bytes of the line and gains "..." when something was cut. In the
    // second case 63 letters are followed by a three-byte UTF-8 character: 63 + 3 = 66 does not
    // fit, so the cut falls back to 63 and no half character is printed. The third line is short,
    // so it is quoted to its end without dots.
    const Case cases[] = {
        {"10 MB of one letter", ten, "\"" + std::string(64, 'x') + "...\""},
        {"cut before a character that would not fit", std::string(63, 'y') + "\xE2\x82\xAC" + ten,
         "\"" + std::string(63, 'y') + "...\""},
        {"control characters and stray bytes escaped", "a\tb\x01\xff", "\"a\\tb\\x01\\xff\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecord record;
        std::string error;
        EXPECT_FALSE(RunRecord::FromText("apogee-run 1\n" + c.line + "\nend 1\n", "run.txt", record, error));
        EXPECT_EQ(error, "run.txt:2: unknown line " + c.quoted);
    }
}

TEST(RunRecordFile, ARecordReplacesOnlyARegularFileAndWritesBesideIt) {
    test::TempFolder folder("apogee-run-save");
    RunRecord record;
    record.frames = 2;
    WriteFile(folder / "target.txt", "someone's file");
    symlink((folder / "target.txt").c_str(), (folder / "link.run").c_str());
    // Nothing exists at the target of this link, so a check that follows links would take the
    // place for free and the write could create `nowhere`. Only a look at the link itself finds
    // it.
    symlink((folder / "nowhere").c_str(), (folder / "dangling.run").c_str());
    mkdir((folder / "dir.run").c_str(), 0700);
    mkfifo((folder / "fifo.run").c_str(), 0600);
    struct Case {
        const char* name;
        std::string error;  // empty: saved
    };
    const Case cases[] = {
        {"link.run", "a symbolic link is there, and a run record replaces only a regular file; not written"},
        {"dangling.run", "a symbolic link is there, and a run record replaces only a regular file; not written"},
        {"dir.run", "a directory is there, and a run record replaces only a regular file; not written"},
        {"fifo.run", "a FIFO is there, and a run record replaces only a regular file; not written"},
        {"target.txt", ""},
        {"new.run", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        std::string error;
        // Save returns true exactly in the cases with no expected error, and then leaves the fresh
        // `error` empty. The link is tried before target.txt is saved under its own name, so its
        // refusal meets the file as first written.
        EXPECT_EQ(record.Save(path, error), c.error.empty());
        EXPECT_EQ(error, c.error.empty() ? "" : path + ": " + c.error);
    }
    // lstat looks at the link itself; stat would follow it to target.txt and report a regular file
    // even though the link is intact.
    struct stat st {};
    ASSERT_EQ(lstat((folder / "link.run").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((folder / "fifo.run").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(ReadFile(folder / "target.txt"), record.ToText());  // replaced as itself, not through the link
    EXPECT_EQ(ReadFile(folder / "new.run"), record.ToText());
    // Sorted because a folder lists its names in no fixed order. The exact list also shows that
    // `nowhere` was not created through the dangling link.
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling.run", "dir.run", "fifo.run", "link.run", "new.run",
                                               "target.txt"}));  // no temp file left behind
}

// The text a program prints to stderr while `run` runs.
std::string StderrOf(const std::function<void()>& run) {
    // Text still buffered from before must reach the real stderr now, or it would be flushed into
    // the capture. The swap is made on the descriptor, so output that bypasses the C stream is
    // caught too. `run` has to return normally, since stderr is put back only after it.
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    run();
    // Flushed before the descriptor is restored, otherwise the last buffered text would go to the
    // real stderr and be absent from the result.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The duplicated descriptor shares its file position with `capture`, which therefore stands
    // after the text just written; reading has to start from the beginning.
    std::rewind(capture);
    std::string text;
    // An int, because EOF must stay distinct from every byte value, 0xff included.
    for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

TEST(RunRecordFile, BadValuesOfRecordAndLanesStopWithTheReasonAndTheUsageLine) {
    test::TempFolder folder("apogee-run-options");
    mkdir((folder / "dir").c_str(), 0700);
    symlink("/dev/null", (folder / "null.run").c_str());
    struct Case {
        const char* name;
        std::function<int()> run;
        std::string firstLine;
        std::string usageStart;
    };
    // These paths fail while the options are parsed, so the bad value is reported before any game
    // or trace starts. The reasons for --record are those Save gives, without its closing "; not
    // written", since no write was tried.
    const Case cases[] = {
        {"--record at a folder",
         [&] {
             std::string path;
             CommandLine cl("apogee_headless", "");
             AddRecordOption(cl, &path, "record");
             // A named string, because argv keeps only a pointer to its characters and Parse reads
             // them in a later statement.
             const std::string dir = folder / "dir";
             const char* argv[] = {"apogee_headless", "--record", dir.c_str()};
             return CommandLine::ExitCode(cl.Parse(3, argv));
         },
         "apogee_headless: --record: a directory is there, and a run record replaces only a regular file, got \"" +
             (folder / "dir") + "\"",
         "usage: apogee_headless [--record FILE]"},
        {"--record at a link to a device",
         [&] {
             std::string path;
             CommandLine cl("apogee_native", "");
             AddRecordOption(cl, &path, "record");
             // The message speaks of the link, not of the device behind it: the option checks the
             // path without following it, as Save does.
             const std::string link = folder / "null.run";
             const char* argv[] = {"apogee_native", "--record", link.c_str()};
             return CommandLine::ExitCode(cl.Parse(3, argv));
         },
         "apogee_native: --record: a symbolic link is there, and a run record replaces only a regular file, got \"" +
             (folder / "null.run") + "\"",
         "usage: apogee_native [--record FILE]"},
        {"trace --lanes with a 9",
         [] {
             // Both 2s are valid lanes and only the 9 is out of range, so one bad digit refuses
             // the whole value.
             const char* argv[] = {"trace", "--lanes", "229"};
             return RunLevelCommand(3, argv, APOGEE_TEST_ASSET_DIR);
         },
         "trace: --lanes: expected 1 to 1000 digits 0 to 4, got \"229\"", "usage: trace [--level N]"},
        {"trace --lanes empty",
         [] {
             // The "=" form passes an empty value inside a single argument, hence a count of 2.
             // Empty is refused because at least one digit is needed.
             const char* argv[] = {"trace", "--lanes="};
             return RunLevelCommand(2, argv, APOGEE_TEST_ASSET_DIR);
         },
         "trace: --lanes: expected 1 to 1000 digits 0 to 4, got \"\"", "usage: trace [--level N]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code = 0;
        const std::string text = StderrOf([&] { code = c.run(); });
        EXPECT_EQ(code, 2);
        const size_t newline = text.find('\n');
        ASSERT_NE(newline, std::string::npos) << text;
        EXPECT_EQ(text.substr(0, newline), c.firstLine);
        // Only the start of the usage line is compared, so options listed after it may change
        // without breaking this test; the reason above it must match in full.
        EXPECT_EQ(text.compare(newline + 1, c.usageStart.size(), c.usageStart), 0) << text;
    }
}

}  // namespace
}  // namespace apogee::tools
