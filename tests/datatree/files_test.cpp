// files_test.cpp -- reading game files by backslash name, and data files through them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "datatree/datatree.h"
#include "platform/files.h"
#include "tree_text.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh directory, since game names are relative to the working one.
class GameFiles : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("zub_datatree_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data" / "levels" / "1");
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    static void Put(const char* path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    fs::path old_, dir_;
};

TEST_F(GameFiles, NativePathTurnsBackslashesIntoSlashes) {
    EXPECT_EQ(NativePath("data\\levels\\1\\level"), "data/levels/1/level");
    EXPECT_EQ(NativePath("plain"), "plain");
    EXPECT_EQ(NativePath("\x83\x5c\\x"), "\x83//x");  // byte strings: no code-page awareness
}

TEST_F(GameFiles, ReadGameFileReadsWholeRegularFilesWithinTheCap) {
    Put("data/levels/1/level", "{areas=3}");
    std::string got = "junk";
    EXPECT_TRUE(ReadGameFile("data\\levels\\1\\level", got));
    EXPECT_EQ(got, "{areas=3}");
    EXPECT_TRUE(ReadGameFile("data\\levels\\1\\level", got, 9));  // exactly the cap
    EXPECT_FALSE(ReadGameFile("data\\levels\\1\\level", got, 8));
    EXPECT_EQ(got, "");

    Put("data/empty", "");
    got = "junk";
    EXPECT_TRUE(ReadGameFile("data\\empty", got));
    EXPECT_EQ(got, "");

    struct Bad {
        const char* name;
    } bad[] = {{"data\\missing"}, {"data\\levels"}, {"data\\fifo"}};
    ASSERT_EQ(::mkfifo("data/fifo", 0600), 0);  // nobody writes: a blocking open would hang
    for (const Bad& b : bad) {
        got = "junk";
        EXPECT_FALSE(ReadGameFile(b.name, got)) << b.name;
        EXPECT_EQ(got, "") << b.name;
    }
    EXPECT_FALSE(ReadGameFile(std::string_view("data\\empty\0x", 12), got));
}

TEST_F(GameFiles, ReplacesAtomicallyAndReadsTheStartOfAFile) {
    ASSERT_TRUE(WriteGameFileAtomic("data\\save", "abcdef"));
    std::string got;
    EXPECT_TRUE(ReadGameFile("data\\save", got));
    EXPECT_EQ(got, "abcdef");
    EXPECT_FALSE(std::filesystem::exists("data/save.tmp"));
    EXPECT_TRUE(ReadGameFileStart("data\\save", got, 4));
    EXPECT_EQ(got, "abcd");
    EXPECT_TRUE(ReadGameFileStart("data\\save", got, 100));
    EXPECT_EQ(got, "abcdef");
    EXPECT_FALSE(WriteGameFileAtomic("data\\nowhere\\x", "x"));

    // A link planted under the temporary name is not written through; the old file stays.
    Put("data/elsewhere", "theirs");
    ASSERT_EQ(::symlink("elsewhere", "data/save.tmp"), 0);
    EXPECT_FALSE(WriteGameFileAtomic("data\\save", "ours"));
    EXPECT_TRUE(ReadGameFile("data\\elsewhere", got));
    EXPECT_EQ(got, "theirs");
    EXPECT_TRUE(ReadGameFile("data\\save", got));
    EXPECT_EQ(got, "abcdef");
}

TEST_F(GameFiles, DataFilesThatCannotBeReadGiveAnEmptyTree) {
    Put("data/levels/1/level", "{ areas = 4 }");
    // A sparse file far beyond any data file's size: refused before anything is read.
    int fd = ::open("data/huge", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 100 << 20), 0);
    ::close(fd);

    DataHolder level = ReadDataFile("data\\levels\\1\\level");
    int areas = 0;
    readValue(memberOf(level.slot(), "areas"), areas);
    EXPECT_EQ(areas, 4);

    for (const char* name : {"data\\missing", "data\\huge", "data\\levels"}) {
        DataHolder root = ReadDataFile(name);
        EXPECT_EQ(root->type(), DATA_SCALAR) << name;
        EXPECT_TRUE(root->empty()) << name;
        int n = 7;
        readValueOr(5, n, memberOf(root.slot(), "areas"));
        EXPECT_EQ(n, 5) << name;
    }
}

}  // namespace
