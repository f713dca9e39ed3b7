// soak_test.cpp -- a short soak run of the built levels: memory stays put and the output repeats.
#include "support/support.h"
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool BuiltLevels(int first, int last) {
    for (int n = first; n <= last; ++n)
        if (!fs::exists(fs::path(ZUB_RUN_DIR) / "data/levels" / std::to_string(n) / "level")) return false;
    return true;
}

// A line without the fields that differ from run to run: timings and memory.
std::string WithoutMeasures(std::string line) {
    for (const char* key : {",\"update_us\":", ",\"frame_us\":", ",\"rss_first_pass_kb\":", ",\"rss_end_kb\":"}) {
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const size_t end = line.find_first_of(",}", at + 1);
        line.erase(at, end - at);
    }
    return line;
}

TEST(Soak, ShortRunKeepsItsMemoryAndRepeatsItself) {
    if (!BuiltLevels(1, 2)) GTEST_SKIP() << "levels 1 and 2 are not built under " ZUB_RUN_DIR "/data";
    BuiltDataRoot dir;
    const std::vector<std::string> args = {"--root", dir.root.string(), "--levels", "1-2",        "--repeat",
                                           "3",      "--ticks",         "300",      "--autopilot"};
    SimRun a = RunSim(args), b = RunSim(args);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // One closing line per level played, then the soak line.
    ASSERT_EQ(a.lines.size(), 7u);
    std::vector<Json> lines = a.all();
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(lines[i]["level"].num(), 1 + i % 2) << a.lines[i];

    Json last = a.last();
    EXPECT_EQ(last["soak"]["plays"].num(), 6);
    EXPECT_EQ(last["soak"]["status"].num(), 0);
    const double first = last["rss_first_pass_kb"].num(), end = last["rss_end_kb"].num();
    EXPECT_GT(first, 0);
    EXPECT_GT(end, 0);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer keeps freed blocks resident in its quarantine
    EXPECT_LE(end - first, 1024) << "resident set grew from " << first << " kB after the first pass to " << end;
#endif
    // The pose cache holds at most one entry per pose file; no window, so no textures.
    EXPECT_GT(last["soak"]["pose_cache"].num(), 0);
    EXPECT_LE(last["soak"]["pose_cache"].num(), last["soak"]["pose_files"].num());
    EXPECT_EQ(last["soak"]["textures"].num(), 0);

    ASSERT_EQ(b.lines.size(), a.lines.size());
    for (size_t i = 0; i < a.lines.size(); ++i)
        EXPECT_EQ(WithoutMeasures(a.lines[i]), WithoutMeasures(b.lines[i])) << "line " << i;
}

// Every shipped level for 3000 ticks under the built-in player, one process: no level fails to
// load or stops early, none ends in the error line the simulator prints for an exception (a
// crash would end the process), and the log has nothing to say about the shipped content.
// Slow by nature: the release run plays it (tests/zubravel-sim/CMakeLists.txt).
TEST(Soak, EveryLevelPlaysThreeThousandTicks) {
    if (!BuiltLevels(1, 6)) GTEST_SKIP() << "levels 1 to 6 are not built under " ZUB_RUN_DIR "/data";
    BuiltDataRoot dir;
    SimRun run = RunSim({"--root", dir.root.string(), "--levels", "1-6", "--ticks", "3000", "--autopilot"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.lines.size(), 7u) << run.err;
    std::vector<Json> lines = run.all();
    for (int i = 0; i < 6; ++i) {
        ASSERT_FALSE(lines[i].has("error")) << run.lines[i];
        EXPECT_EQ(lines[i]["level"].num(), i + 1) << run.lines[i];
        EXPECT_GT(lines[i]["tick"].num(), 100) << run.lines[i];
        EXPECT_LE(lines[i]["tick"].num(), 3000) << run.lines[i];
    }
    EXPECT_EQ(run.last()["soak"]["plays"].num(), 6);
    EXPECT_EQ(zubtest::ReadLogUtf8(dir.root.string()), "");
}

TEST(Soak, CommandLinesThatCannotRun) {
    const std::vector<std::vector<std::string>> cases = {
        {"--levels", "3-2"},
        {"--levels", "x"},
        {"--levels", "1-"},
        {"--levels", ""},
        {"--levels", "1-2-3"},
        {"--level", "1", "--levels", "1-2"},
        {"--level", "1", "--repeat", "2"},
        {"--levels", "1-2", "--repeat", "0"},
        {"--levels", "1", "--repeat", "x"},
    };
    for (const auto& args : cases) {
        SimRun run = RunSim(args);
        EXPECT_EQ(run.status, 2) << args[0] << " " << args[1];
        EXPECT_TRUE(run.lines.empty()) << args[0] << " " << args[1];
    }
}

// A level that stops with a bad read ends the whole run there, with the soak line last.
TEST(Soak, StopsAtTheFirstLevelThatFails) {
    FixtureLevel fixture(2);
    fixture.write("level", "{ area = 1 }");
    fixture.write("msg", "{}");
    fixture.write("1.area", "{ posx = 2 }");
    fixture.write("1.bmp", "BM not a bitmap");
    SimRun run = RunSim({"--root", fixture.root(), "--levels", "2-3", "--repeat", "4", "--ticks", "5"});
    EXPECT_EQ(run.status, 3) << run.err;
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.all()[0]["error"].str(), "bad read");
    EXPECT_EQ(run.last()["soak"]["plays"].num(), 1);
    EXPECT_EQ(run.last()["soak"]["status"].num(), 3);
}

}  // namespace
