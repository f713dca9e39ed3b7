// settings_test.cpp -- the settings file: what each text gives, the round trip, and files that are missing, broken or huge.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/settings.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// Zero sizes, false and an empty language are the defaults. problems is the number of messages
// ParseSettings reports.
struct ParseCase {
    const char* text;
    int width, height;
    bool fullscreen;
    const char* language;
    size_t problems;
};

// A bad width or height drops the whole window, so both sizes stay 0, as with width = 99999999
// beside a valid height. A missing height also counts as one problem. Only 0 and 1 are accepted
// for fullscreen. The last mixed case fails its window, fullscreen and language once each, giving
// three problems.
const ParseCase kParseCases[] = {
    {"", 0, 0, false, "", 0},
    {"{}", 0, 0, false, "", 0},
    {"{ window = { width = 1280, height = 960 }, fullscreen = 1, language = en }", 1280, 960, true, "en", 0},
    {"{ language = \"pt_BR\" }", 0, 0, false, "pt_BR", 0},
    {"{ fullscreen = 0 }", 0, 0, false, "", 0},
    // Values that cannot be used keep their defaults, one problem each.
    {"{ window = { width = 99999999, height = 960 } }", 0, 0, false, "", 1},
    {"{ window = { width = 159, height = 960 } }", 0, 0, false, "", 1},
    {"{ window = { width = 12abc, height = 960 } }", 0, 0, false, "", 1},
    {"{ window = { width = -640, height = 480 } }", 0, 0, false, "", 1},
    {"{ window = { width = 640 } }", 0, 0, false, "", 1},
    {"{ window = 640x480 }", 0, 0, false, "", 1},
    {"{ fullscreen = yes }", 0, 0, false, "", 1},
    {"{ language = ../../etc }", 0, 0, false, "", 1},
    {"{ language = EN }", 0, 0, false, "", 1},
    {"{ language = en_us }", 0, 0, false, "", 1},
    {"{ window = { width = 1, height = 1 }, fullscreen = 2, language = x }", 0, 0, false, "", 3},
    // Not an object at all: defaults, one line.
    {"garbage", 0, 0, false, "", 1},
    {"[ 1, 2 ]", 0, 0, false, "", 1},
    // Unknown keys are someone else's business (a newer game's): ignored.
    {"{ volume = 3, fullscreen = 1 }", 0, 0, true, "", 0},
};

TEST(Settings, EachTextGivesItsValuesOrTheDefaults) {
    for (const ParseCase& c : kParseCases) {
        std::vector<std::string> problems;
        const Settings s = ParseSettings(c.text, &problems);
        EXPECT_EQ(s.windowWidth, c.width) << c.text;
        EXPECT_EQ(s.windowHeight, c.height) << c.text;
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.text;
        EXPECT_EQ(s.language, c.language) << c.text;
        EXPECT_EQ(problems.size(), c.problems) << c.text;
    }
}

// The default {} with zero sizes must also format to text that parses back without a problem.
TEST(Settings, FormattedSettingsReadBackTheSame) {
    const Settings cases[] = {
        {},
        {1280, 960, false, ""},
        {2560, 1920, true, "en"},
        {0, 0, true, "pt_BR"},
    };
    for (const Settings& s : cases) {
        std::vector<std::string> problems;
        const Settings back = ParseSettings(FormatSettings(s), &problems);
        EXPECT_TRUE(problems.empty()) << FormatSettings(s);
        EXPECT_EQ(back.windowWidth, s.windowWidth);
        EXPECT_EQ(back.windowHeight, s.windowHeight);
        EXPECT_EQ(back.fullscreen, s.fullscreen);
        EXPECT_EQ(back.language, s.language);
    }
}

// A unique mkdtemp root with the config folder two levels below it, so saving has to create
// folders. ZUBRAVEL_CONFIG_DIR points at that folder.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zubsettingsXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        dir_ = root_ / "config" / "zubravel";
        setenv("ZUBRAVEL_CONFIG_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ZUBRAVEL_CONFIG_DIR");
        std::error_code ec;
        // Gives the owner full access first, so remove_all can enter the folder even if its
        // permissions were changed.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }
    fs::path file() const { return dir_ / "settings"; }
    void put(const std::string& text) {
        fs::create_directories(dir_);
        std::ofstream(file(), std::ios::binary) << text;
    }
    fs::path root_, dir_;
};

TEST_F(SettingsFile, LivesWhereTheEnvironmentSaysElseInTheWorkingDirectory) {
    EXPECT_EQ(SettingsPath(), (dir_ / "settings").string());
    unsetenv("ZUBRAVEL_CONFIG_DIR");
    // Without the variable the path is the relative "settings" in the working directory.
    EXPECT_EQ(SettingsPath(), "settings");
}

TEST_F(SettingsFile, SavedSettingsLoadBackAndAreWrittenOnlyWhenTheyChange) {
    const Settings chosen{1280, 960, true, "en"};
    ASSERT_TRUE(SaveSettings(chosen));  // makes the folder as well
    const Settings back = LoadSettings();
    EXPECT_EQ(back.windowWidth, 1280);
    EXPECT_EQ(back.language, "en");
    EXPECT_TRUE(back.fullscreen);

    struct stat before {};
    ASSERT_EQ(stat(file().c_str(), &before), 0);
    ASSERT_TRUE(SaveSettings(chosen));  // the same text: nothing is written
    struct stat after {};
    ASSERT_EQ(stat(file().c_str(), &after), 0);
    // The same inode shows the unchanged text was not rewritten.
    EXPECT_EQ(before.st_ino, after.st_ino);
    Settings changed = chosen;
    changed.fullscreen = false;
    ASSERT_TRUE(SaveSettings(changed));  // a new file renamed over the old one
    ASSERT_EQ(stat(file().c_str(), &after), 0);
    // A new inode shows the changed text came through a new file renamed into place, not an
    // in-place write.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_FALSE(LoadSettings().fullscreen);
    EXPECT_FALSE(fs::exists(dir_ / "settings.tmp"));
}

TEST_F(SettingsFile, MissingBrokenHugeAndUnreadableFilesGiveTheDefaults) {
    EXPECT_EQ(LoadSettings().windowWidth, 0);  // missing

    // Cut off before the closing brace, the complete pairs still apply.
    put("{ window = { width = 800, height = 600 }, fullscreen = 1 ");  // cut short: what is complete counts
    Settings s = LoadSettings();
    EXPECT_EQ(s.windowWidth, 800);
    EXPECT_TRUE(s.fullscreen);

    // A file longer than kMaxSettingsBytes is ignored whole, even though valid text follows the
    // padding.
    put(std::string(kMaxSettingsBytes + 1, ' ') + "{ fullscreen = 1 }");
    EXPECT_FALSE(LoadSettings().fullscreen);

    // 65536 nested braces must give the defaults without exhausting the parser.
    put(std::string(1 << 16, '{'));
    EXPECT_FALSE(LoadSettings().fullscreen);

    fs::remove(file());
    // A FIFO with no writer would hang a plain open, so LoadSettings must return the defaults here
    // without blocking.
    ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);  // nobody writes: reading it must not block
    EXPECT_FALSE(LoadSettings().fullscreen);
}

TEST_F(SettingsFile, AFolderThatCannotBeMadeIsOneFailedWrite) {
    // The configured folder's parent is a plain file: not even root can make the folder.
    std::ofstream(root_ / "plain") << "x";
    // Points the config folder under a regular file, so creating it fails whatever the user's
    // rights.
    setenv("ZUBRAVEL_CONFIG_DIR", (root_ / "plain" / "zubravel").c_str(), 1);
    EXPECT_FALSE(SaveSettings(Settings{1280, 960, true, "en"}));
    // The failed save leaves no file behind, so loading gives the defaults.
    EXPECT_EQ(LoadSettings().windowWidth, 0);
}

}  // namespace
