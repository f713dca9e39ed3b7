// save_test.cpp -- "data\save": short, long, missing and odd files, exact bytes, and a write that fails keeps the old file.
#include "frontend/save.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <array>
#include <climits>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each test enters a fresh run directory and works on its relative data/save. Put makes no
// folders, so it relies on the run directory already having data/.
class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zubtest::MakeRunDir();
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        chdir("/");
        zubtest::RemoveRunDir(dir);
    }
    void Put(const std::string& bytes) { std::ofstream(dir + "/data/save", std::ios::binary) << bytes; }
    std::string Get() {
        std::string bytes;
        zubtest::ReadBytes(dir + "/data/save", bytes);
        return bytes;
    }
    // Filling with a marker value shows whether a load rewrites every entry or leaves some
    // untouched.
    void Fill(int32_t v) { std::fill(std::begin(ClearTimes), std::end(ClearTimes), v); }
    std::string dir;
};

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

}  // namespace

TEST_F(SaveFile, LoadTakesTheBytesThatAreThere) {
    // Entries are six little-endian int32s. For "ten bytes", 39 30 00 00 is 12345, then 1, then
    // the partial 34 12 gives 0x1234, with the missing high bytes taken as zero. For "longer", 20
    // bf 02 00 is 180000 and 00 00 00 80 is INT32_MIN, and bytes past 24 are ignored. ff ff ff ff
    // is -1. A directory reads as no data.
    struct Case {
        const char* name;
        int kind;  // 0: none, 1: file with bytes, 2: a directory named save
        std::string bytes;
        std::array<int32_t, 6> times;
    } cases[] = {
        {"missing", 0, "", {0, 0, 0, 0, 0, 0}},
        {"empty", 1, "", {0, 0, 0, 0, 0, 0}},
        {"ten bytes", 1, Bytes({0x39, 0x30, 0, 0, 1, 0, 0, 0, 0x34, 0x12}), {12345, 1, 0x1234, 0, 0, 0}},
        {"whole",
         1,
         Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}),
         {1, 2, 3, 4, 5, -1}},
        {"longer",
         1,
         Bytes({0x20, 0xbf, 0x02, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9}),
         {180000, INT32_MIN, 0, 0, 0, 0}},
        {"a directory", 2, "", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, including a directory.
        fs::remove_all(dir + "/data/save");
        if (c.kind == 1) Put(c.bytes);
        if (c.kind == 2) fs::create_directory(dir + "/data/save");
        Fill(77);  // whatever was there before is not kept
        LoadSaveFile();
        for (int i = 0; i < 6; ++i) EXPECT_EQ(ClearTimes[i], c.times[i]) << c.name << " entry " << i;
    }
}

TEST_F(SaveFile, WriteStoresTwentyFourLittleEndianBytesAndRoundTrips) {
    Fill(0);
    ASSERT_TRUE(WriteSaveFile());
    EXPECT_EQ(Get(), std::string(24, '\0')) << "a first run writes zeros";

    int32_t times[6] = {12345, 0, -1, 180000, INT32_MAX, INT32_MIN};
    std::copy(std::begin(times), std::end(times), ClearTimes);
    ASSERT_TRUE(WriteSaveFile());
    std::string bytes = Get();
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 4), Bytes({0x39, 0x30, 0, 0}));
    // Entry 3 sits at offset 12; 180000 is 0x02bf20, stored low byte first.
    EXPECT_EQ(bytes.substr(12, 4), Bytes({0x20, 0xbf, 0x02, 0}));
    Fill(5);
    LoadSaveFile();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ClearTimes[i], times[i]);
    // Only save remains, so the write's temporary name (save.tmp, as the next test shows) has been
    // renamed or removed.
    for (auto& e : fs::directory_iterator(dir + "/data"))
        EXPECT_EQ(e.path().filename(), "save") << "no temporary file is left behind";
}

TEST_F(SaveFile, AFailedWriteKeepsTheOldRecords) {
    std::string old = Bytes({0x39, 0x30, 0, 0}) + std::string(20, '\0');
    fs::path outside = dir + "/outside";
    std::ofstream(outside) << "untouched";
    // Makes the new records differ from old, so a partial write would change the file.
    Fill(999);
    struct Case {
        const char* name;
        void (*spoil)(const std::string& dir);
    } cases[] = {
        // The temporary name is taken by something that cannot be written as a file.
        {"temporary is a directory", [](const std::string& d) { fs::create_directory(d + "/data/save.tmp"); }},
        // A planted link is not followed into another file.
        {"temporary is a symlink",
         [](const std::string& d) { fs::create_symlink(d + "/outside", d + "/data/save.tmp"); }},
    };
    for (const Case& c : cases) {
        Put(old);
        c.spoil(dir);
        EXPECT_FALSE(WriteSaveFile()) << c.name;
        EXPECT_EQ(Get(), old) << c.name;
        // Removes the obstacle before the next case places its own.
        fs::remove_all(dir + "/data/save.tmp");
    }
    std::string text;
    zubtest::ReadBytes(outside, text);
    // Passing both cases must leave the symlink's target unchanged.
    EXPECT_EQ(text, "untouched");
}

TEST_F(SaveFile, NoDataDirectoryWritesNothingAndDoesNotCrash) {
    fs::remove_all(dir + "/data");
    LoadSaveFile();
    EXPECT_EQ(ClearTimes[0], 0);
    ClearTimes[0] = 5;
    // With no data folder the write fails rather than creating the folder.
    EXPECT_FALSE(WriteSaveFile());
    EXPECT_FALSE(fs::exists(dir + "/data"));
}
