// log_test.cpp -- log.txt: opened on first use, truncated, CP932 on disk, one message per flush.
#include "shell/log.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <fstream>

TEST(Log, LazyTruncatingAndWrittenInCp932AtEachFlush) {
    std::string dir = zubtest::MakeRunDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    { std::ofstream(dir + "/log.txt") << "the previous run's lines\n"; }
    std::string bytes;

    std::ostream& log = LogStream();  // first use: truncates
    ASSERT_TRUE(zubtest::ReadBytes(dir + "/log.txt", bytes));
    EXPECT_EQ(bytes, "");

    // A message streamed in pieces, the multi-byte character split between two of them.
    std::string literal = "Sound:";
    std::string split = "を読み込みました。\n";
    log << literal << "data\\ms\\\x83\x4c.wav" << split.substr(0, 1);
    ASSERT_TRUE(zubtest::ReadBytes(dir + "/log.txt", bytes));
    EXPECT_EQ(bytes, "") << "nothing is written before the flush";
    log << split.substr(1) << std::flush;
    ASSERT_TRUE(zubtest::ReadBytes(dir + "/log.txt", bytes));
    // The CP932 file name passes through; the UTF-8 literal turns into CP932.
    EXPECT_EQ(bytes,
              "Sound:data\\ms\\\x83\x4c.wav\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xdc\x82\xb5\x82\xbd\x81\x42\n");
    EXPECT_EQ(zubtest::ReadLogUtf8(dir), "Sound:data\\ms\\キ.wavを読み込みました。\n");

    log << "例外:"
        << "Unknown"
        << "\n"
        << std::flush;
    auto lines = zubtest::ReadLogLines(dir);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "例外:Unknown");
    zubtest::RemoveRunDir(dir);
}
