#include "app/screenshot_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace apogee {
namespace {

namespace fs = std::filesystem;

// A scratch home folder, removed afterwards.
struct Home {
    fs::path dir = fs::temp_directory_path() /
                   ("apogee-pictures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Home() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Home() { fs::remove_all(dir); }
    std::string str() const { return dir.string(); }
    void UserDirs(const std::string& line) {
        fs::create_directories(dir / ".config");
        std::ofstream(dir / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << line << "\n";
    }
};

TEST(ScreenshotFolder, PicturesFolderInOrderOfPreference) {
    {
        Home home;
        home.UserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
        const std::string h = home.str();
        EXPECT_EQ(ResolvePicturesFolder({"/srv/shots", nullptr, h.c_str(), "/data"}), "/srv/shots")
            << "the environment wins";
        EXPECT_EQ(ResolvePicturesFolder({"relative/dir", nullptr, h.c_str(), "/data"}), h + "/Bilder")
            << "a relative XDG_PICTURES_DIR is ignored";
    }
    {
        Home home;
        home.UserDirs("XDG_PICTURES_DIR=\"$HOME/\"");  // the file's way of saying "none"
        fs::create_directories(home.dir / "Pictures");
        const std::string h = home.str();
        EXPECT_EQ(ResolvePicturesFolder({nullptr, nullptr, h.c_str(), "/data"}), h + "/Pictures");
    }
    {
        Home home;
        const std::string h = home.str();
        EXPECT_EQ(ResolvePicturesFolder({nullptr, nullptr, h.c_str(), "/data/apogee"}), "/data/apogee")
            << "no pictures folder: the data folder";
        EXPECT_EQ(ResolvePicturesFolder({nullptr, nullptr, nullptr, ""}), "");
    }
}

TEST(ScreenshotFolder, NamesNeverOverwriteAnEarlierScreenshot) {
    Home home;
    const std::string first = ScreenshotPath(home.str());
    EXPECT_TRUE(first.starts_with(home.str() + "/apogee-")) << first;
    EXPECT_TRUE(first.ends_with(".png")) << first;
    std::ofstream(first) << "png";
    const std::string second = ScreenshotPath(home.str());
    if (second.size() != first.size()) {
        EXPECT_TRUE(second.ends_with("-2.png")) << second;  // taken within the same second
    }
    EXPECT_NE(second, first);
}

}  // namespace
}  // namespace apogee
