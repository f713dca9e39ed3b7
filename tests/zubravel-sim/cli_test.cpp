// cli_test.cpp -- the simulator's contract: usage errors, the "bad read" exit, trace lines and input scripts.
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Writes a one-area fixture level on a flat 60-column bitmap; the default area type 2 is never
// left by position, so a run stays in area 1 however many ticks it lasts.
void WriteLevel(const FixtureLevel& f, const std::string& area = "{ type = 2 }") {
    f.write("level", "{ area = 1 }");
    f.write("msg", "{}");
    f.writeFlatBitmap(1, 60);
    f.write("1.area", area);
}

// Every case below gets the same valid --root prepended, so each run is refused only for the
// options it adds.
TEST(SimCli, UsageErrorsExitTwoWithAUsageLine) {
    FixtureLevel f;
    WriteLevel(f);
    // Three scripts for bad input: ticks that go backwards (5 then 3), a word where a coordinate
    // belongs, and a button value of 9, which sets a bit other than the left (1) and right (2)
    // ones the other scripts use.
    std::ofstream(f.path("backwards")) << "5 1 1 0\n3 1 1 0\n";
    std::ofstream(f.path("garbage")) << "1 2 three 0\n";
    std::ofstream(f.path("buttons")) << "1 2 3 9\n";
    // The empty case gives no --level at all, and "--ticks 10" alone also lacks one.
    std::vector<std::vector<std::string>> cases = {
        {},
        {"--ticks", "10"},
        {"--level"},
        {"--level", "x"},
        {"--level", "1", "--ticks", "0"},
        {"--level", "1", "--ticks", "-5"},
        {"--level", "1", "--trace", "0"},
        {"--level", "1", "--frobnicate"},
        {"--level", "1", "--shot", "5:a.png"},
        {"--level", "1", "--render", "--shot", "five:a.png"},
        {"--level", "1", "--input", f.path("missing")},
        {"--level", "1", "--input", f.path("backwards")},
        {"--level", "1", "--input", f.path("garbage")},
        {"--level", "1", "--input", f.path("buttons")},
        {"--level", "1", "--root", f.path("nowhere")},
        {"--level", "1", "--lang", "EN"},
        {"--level", "1", "--lang"},
        {"--level", "1", "--lang", "en"},  // a code, but the fixture has no data/lang/en
    };
    for (const auto& args : cases) {
        std::vector<std::string> full = {"--root", f.root()};
        full.insert(full.end(), args.begin(), args.end());
        SimRun run = RunSim(full);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_TRUE(run.RefusedAsUsage()) << shown << ": " << run.err;
    }
}

// Each case must end the run with exit status 3 and a single line reporting "bad read" at tick 0,
// since the bitmap is read while the level starts, before any tick runs.
TEST(SimCli, AnUnreadableBitmapIsABadRead) {
    struct Case {
        const char* what;
        std::string bitmap;
        int areas;
        int tick;
    } cases[] = {
        {"missing", "", 1, 0},
        {"not a bitmap", "hello", 1, 0},
        {"truncated header", "BM\x10\x00", 1, 0},
    };
    for (const Case& c : cases) {
        FixtureLevel f;
        WriteLevel(f);
        // An empty bitmap string stands for the "missing" case, so the file written by WriteLevel
        // is deleted rather than overwritten.
        if (c.bitmap.empty())
            std::remove(f.path("data/levels/1/1.bmp").c_str());
        else
            f.write("1.bmp", c.bitmap);
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "10"});
        EXPECT_EQ(run.status, 3) << c.what;
        ASSERT_EQ(run.lines.size(), 1u) << c.what;
        Json j = run.last();
        EXPECT_EQ(j["error"].str(), "bad read");
        EXPECT_EQ(j["tick"].num(), c.tick);
    }
}

// The level claims two areas, but only area 1's bitmap and area file are written, so reaching area
// 2 cannot be read.
TEST(SimCli, ABadReadInALaterAreaNamesItsTick) {
    FixtureLevel f;
    f.write("level", "{ area = 2 }");
    f.write("msg", "{}");
    f.writeFlatBitmap(1, 60);
    f.write("1.area", "{ posx = 48 }");
    // A left click with the mouse at x 0 fires left, and the recoil carries the cat from posx 48
    // to the exit. The bad read therefore happens at a later tick, not at the start.
    std::ofstream(f.path("in")) << "1 0 240 0\n2 0 240 1\n4 0 240 0\n";
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "200", "--input", f.path("in")});
    EXPECT_EQ(run.status, 3);
    Json j = run.last();
    EXPECT_EQ(j["error"].str(), "bad read");
    EXPECT_GT(j["tick"].num(), 1);
}

TEST(SimCli, TraceLinesAndTheLastLine) {
    FixtureLevel f;
    WriteLevel(f);
    // With 25 ticks and a trace step of 10, lines come at ticks 10 and 20, and the last line at
    // tick 25.
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "25", "--trace", "10", "--terrain"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> lines = run.all();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["tick"].num(), 10);
    EXPECT_EQ(lines[1]["tick"].num(), 20);
    EXPECT_EQ(lines[2]["tick"].num(), 25);
    // Only the last line carries the update_us timing, and this run has no frame_us.
    EXPECT_FALSE(lines[0].has("update_us"));
    EXPECT_TRUE(lines[2].has("update_us"));
    EXPECT_FALSE(lines[2].has("frame_us"));
    // The terrain arrays have one entry per column of the 60-wide bitmap.
    EXPECT_EQ(lines[2]["terrain"]["floor"].arr().size(), 60u);
    EXPECT_EQ(lines[2]["terrain"]["ceiling"].arr().size(), 60u);
    EXPECT_EQ(lines[2]["clear_times"].arr().size(), 6u);
    for (const char* key :
         {"state", "level", "area", "area_count", "area_type", "elapsed_ms", "area_ms", "message_ms", "end_index",
          "max_enemy", "next_enemy", "zoom", "roll", "shake", "player", "enemies", "actors", "messages"})
        EXPECT_TRUE(lines[2].has(key)) << key;
    EXPECT_EQ(lines[2]["zoom"].num(), 40);
    // Without --trace only the last line; a trace step that divides the last tick prints it once.
    EXPECT_EQ(RunSim({"--root", f.root(), "--level", "1", "--ticks", "7"}).lines.size(), 1u);
    EXPECT_EQ(RunSim({"--root", f.root(), "--level", "1", "--ticks", "20", "--trace", "10"}).lines.size(), 2u);
}

TEST(SimCli, TheCatAimsWhereTheScriptPutsTheMouse) {
    FixtureLevel f;
    WriteLevel(f, "{ type = 2, posx = 20 }");
    // Comments and blank lines are allowed; the left click at tick 3 fires to the left.
    std::ofstream(f.path("in")) << "# aim left\n\n1 0 240 0\n2 0 240 1  # press\n3 0 240 0\n";
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "3", "--input", f.path("in")});
    ASSERT_EQ(run.status, 0) << run.err;
    Json last = run.last();
    int shots = 0;
    // Shots are counted by actor type, so the cat itself does not count.
    for (const Json& a : last["actors"].arr()) shots += a["type"].str() == "Shot";
    EXPECT_EQ(shots, 1);
    // Idle, the same level fires nothing.
    SimRun idle = RunSim({"--root", f.root(), "--level", "1", "--ticks", "3"});
    // Without the script only one actor is present, so the shot above came from the click.
    EXPECT_EQ(idle.last()["actors"].arr().size(), 1u);
}

// Every line ends with the mouse sample of its tick, also the last one after its timings.
TEST(SimCli, EachLineEndsWithTheMouseOfItsTick) {
    FixtureLevel f;
    WriteLevel(f);
    // The script has no lines for ticks 4 and 6, so those ticks keep the previous sample: tick 4
    // repeats tick 3's mouse and tick 6 repeats tick 5's. Values are printed as given, for example
    // 100.5 stays 100.5 and whole numbers have no decimals.
    std::ofstream(f.path("in")) << "1 100.5 200 0\n2 640 0 1\n3 12 34 3\n5 -7 480 2\n";
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "6", "--trace", "1", "--input", f.path("in")});
    ASSERT_EQ(run.status, 0) << run.err;
    const char* expected[] = {"[100.5,200,0]", "[640,0,1]", "[12,34,3]", "[12,34,3]", "[-7,480,2]", "[-7,480,2]"};
    ASSERT_EQ(run.lines.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // The tail includes the closing brace, so the check also proves that "mouse" is the last
        // key on the line.
        const std::string tail = std::string(",\"mouse\":") + expected[i] + "}";
        const std::string& line = run.lines[i];
        ASSERT_GE(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << "tick " << i + 1;
    }
    EXPECT_TRUE(run.last().has("update_us"));
}

}  // namespace

namespace {

// Each case feeds values out of range, NaN, infinities, wrong JSON shapes or empty text into the
// level, msg and area files. The run must still exit 0 and report an area of at least 1.
TEST(SimCli, HostileLevelFilesPlayOnWithDefaults) {
    struct Case {
        const char* level;
        const char* msg;
        const char* area;
    } cases[] = {
        {"{ area = 2 }", "{ gameover = x, complete = { a = b } }", "{ posx = 1e30, posy = -1e30 }"},
        {"{ area = 2 }", "", "{ posx = nan, posy = inf, scale = -5 }"},
        {"{ area = 99999999999 }", "[ 1 ]", "{ posx = -1e38 }"},
        {"{ area = 2 }", "{}",
         "{ max_enemy = 2147483647, enemies = [ { name = Mask, x = 1e38, y = -1e38, life = nan, scale = 1e30 },"
         " { name = Knight, x = 5, scale = 0 }, { name = Egg, x = 5, scale = -3 }, { name = LastBoss, x = 50 } ] }"},
        {"{ area = 2 }", "{}", "{ enemies = { name = Mask, x = 5 }, max_enemy = 3, messages = { a = b } }"},
        {"{ area = 2 }", "{}", "[ 1, 2, 3 ]"},
        {"{ area = 2 }", "{}", "{ type = 99999999999999, max_enemy = -99999999999, enemies = [ [ ], x, { } ] }"},
        {"{ area = 2 }", "{ complete = [ \"\", \"\" ] }", "{ posx = 117 }"},
    };
    for (const Case& c : cases) {
        FixtureLevel f;
        f.write("level", c.level);
        f.write("msg", c.msg);
        // Both areas get the same bitmap and text, so that area 2 can be read if the cat reaches
        // it.
        for (int a = 1; a <= 2; ++a) {
            f.writeFlatBitmap(a, 120);
            f.write(std::to_string(a) + ".area", c.area);
        }
        // Early presses fire to the left and then press both buttons at (600, 100); later left
        // clicks at ticks 101 and 110 click again, so every malformed file meets firing and
        // clicking.
        std::ofstream(f.path("in")) << "1 0 240 0\n2 0 240 1\n3 600 100 2\n100 0 240 0\n101 0 240 1\n102 0 240 0\n"
                                       "110 0 240 1\n111 0 240 0\n";
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "300", "--input", f.path("in")});
        EXPECT_EQ(run.status, 0) << c.area << "\n" << run.err;
        ASSERT_FALSE(run.lines.empty()) << c.area;
        Json last = run.last();
        EXPECT_GE(last["area"].num(), 1) << c.area;
    }
}

}  // namespace
