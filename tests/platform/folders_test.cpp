// folders_test.cpp -- listing a folder's files or folders and making a folder, through links and odd entries.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test gets its own fresh temporary folder, and TearDown deletes it with everything inside.
class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zubfolders_XXXXXX").string();
        // mkdtemp creates the folder and writes its name over the trailing XXXXXX in place, so
        // pattern holds the real path afterwards; a failed assert in SetUp stops the test before
        // its body runs.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

TEST_F(Folder, ListsFilesOrFoldersSortedThroughLinks) {
    for (const char* name : {"b.pose", "a.model", "C.part"}) std::ofstream(dir + "/" + name) << name;
    fs::create_directory(dir + "/sub");
    fs::create_symlink(dir + "/a.model", dir + "/linked");
    fs::create_symlink(dir + "/sub", dir + "/linkedsub");
    fs::create_symlink(dir + "/nowhere", dir + "/dangling");
    mkfifo((dir + "/fifo").c_str(), 0600);
    // Regular files and a link to a file count as files, while the dangling link, the folder and
    // the fifo do not; the order is by bytes, so uppercase "C.part" sorts before "a.model".
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"C.part", "a.model", "b.pose", "linked"}));
    // With true only folders are listed, and a link to a folder counts as one.
    EXPECT_EQ(ListFolder(dir, true), (std::vector<std::string>{"linkedsub", "sub"}));
    EXPECT_EQ(ListFolder(dir, false, 2).size(), 2u) << "no more than asked for";
    EXPECT_TRUE(ListFolder(dir + "/missing").empty());
    EXPECT_TRUE(ListFolder(dir + "/a.model").empty()) << "a file is no folder";
    // A name with an embedded NUL must give nothing rather than quietly listing the truncated path
    // "x".
    EXPECT_TRUE(ListFolder(std::string("x\0y", 3)).empty());
}

TEST_F(Folder, MakesAFolderOnceAndRefusesWhereItCannotBe) {
    EXPECT_TRUE(MakeFolder(dir + "/new"));
    EXPECT_TRUE(fs::is_directory(dir + "/new"));
    EXPECT_TRUE(MakeFolder(dir + "/new")) << "an existing folder is fine";
    std::ofstream(dir + "/file") << "x";
    EXPECT_FALSE(MakeFolder(dir + "/file")) << "a file in the way";
    // A missing parent is not created on the way.
    EXPECT_FALSE(MakeFolder(dir + "/missing/new")) << "no parent";
    EXPECT_FALSE(MakeFolder(""));
}

}  // namespace
