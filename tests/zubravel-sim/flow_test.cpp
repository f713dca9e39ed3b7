// flow_test.cpp -- the play flow through the simulator: area changes, time limit, end sequences, best times.
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

namespace {

// One-area or multi-area level with flat 60-column tunnels (W = 59, exit at x >= 56).
void WriteLevel(const FixtureLevel& f, int areas, const std::string& areaText,
                const std::string& msg = "{ gameover = [ \"g1\", \"g2\" ], complete = [ \"c1\" ] }") {
    f.write("level", "{ area = " + std::to_string(areas) + " }");
    f.write("msg", msg);
    for (int a = 1; a <= areas; ++a) {
        f.writeFlatBitmap(a, 60);
        f.write(std::to_string(a) + ".area", areaText);
    }
}

void WriteInput(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(SimFlow, AreaChangeRunsOneMoreTickAndKeepsTheLevelClock) {
    FixtureLevel f;
    WriteLevel(f, 2, "{ posx = 48 }");
    // Fire the main cannon to the left once: the recoil carries the cat right, to the exit.
    WriteInput(f.path("in"), "1 0 240 0\n2 0 240 1\n4 0 240 0\n");
    SimRun run =
        RunSim({"--root", f.root(), "--level", "1", "--ticks", "200", "--trace", "1", "--input", f.path("in")});
    ASSERT_EQ(run.status, 0) << run.err;
    int changeTick = 0;
    for (const Json& j : run.all()) {
        int tick = static_cast<int>(j["tick"].num());
        int elapsed = static_cast<int>(j["elapsed_ms"].num());
        if (j["area"].num() == 1) {
            // StartLevel's own tick comes first.
            EXPECT_EQ(elapsed, 20 * tick + 20) << "tick " << tick;
        } else if (!changeTick) {
            changeTick = tick;
            EXPECT_EQ(elapsed, 20 * tick + 40);
            EXPECT_EQ(j["area_ms"].num(), 20);
            EXPECT_EQ(j["actors"][0]["type"].str(), "Zeda");
            EXPECT_FLOAT_EQ(j["player"]["life"].num(), 1.0);
        }
    }
    EXPECT_GT(changeTick, 1) << "the cat never reached the exit";
}

TEST(SimFlow, TimeRunsOutAtTheLimitThenClicksEndTheSequence) {
    FixtureLevel f;
    WriteLevel(f, 1, "{ type = 2 }");  // an area that is never left by position
    // 8999 ticks + StartLevel's = 180000 ms. Then three clicks: two lines and the end.
    // A click completing in the game-over tick itself is not new any more in the next one.
    WriteInput(f.path("in"),
               "8998 320 240 1\n8999 320 240 0\n9010 320 240 1\n9011 320 240 0\n9020 320 240 1\n9021 320 240 0\n"
               "9030 320 240 1\n9031 320 240 0\n");
    SimRun run =
        RunSim({"--root", f.root(), "--level", "1", "--ticks", "9100", "--trace", "1", "--input", f.path("in")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> lines = run.all();
    ASSERT_GE(lines.size(), 9031u);
    EXPECT_EQ(lines[8997]["state"].num(), 0);  // tick 8998
    const Json& over = lines[8998];            // tick 8999
    EXPECT_EQ(over["tick"].num(), 8999);
    EXPECT_EQ(over["elapsed_ms"].num(), 180000);
    EXPECT_EQ(over["state"].num(), 1);
    ASSERT_EQ(over["messages"].arr().size(), 1u);
    EXPECT_EQ(over["messages"][0].str(), "あー\u3000おわった");
    EXPECT_EQ(lines[8999]["end_index"].num(), 0);
    EXPECT_EQ(lines[8999]["messages"][0].str(), "あー\u3000おわった");
    // Nothing moves during the end sequence; the camera zooms and rolls.
    EXPECT_EQ(lines[9005]["elapsed_ms"].num(), 180000);
    EXPECT_EQ(lines[9005]["zoom"].num(), 54);           // 40 + 2 per tick of the sequence
    EXPECT_EQ(lines[9010]["messages"][0].str(), "g1");  // tick 9011: the first click completes
    EXPECT_EQ(lines[9019]["messages"][0].str(), "g1");
    EXPECT_EQ(lines[9020]["messages"][0].str(), "g2");
    EXPECT_EQ(lines[9020]["end_index"].num(), 2);
    Json last = run.last();
    EXPECT_EQ(last["tick"].num(), 9031);  // stops at the tick that leaves the stage
    EXPECT_EQ(last["state"].num(), 1001);
    EXPECT_EQ(last["clear_times"][0].num(), 0);  // a lost level keeps no time
}

// Completing level 1 with a stored best time already in data/save.
int32_t CompleteWithStored(int32_t stored, int32_t& reported) {
    FixtureLevel f;
    WriteLevel(f, 1, "{ posx = 57 }");  // standing on the exit: complete at once
    std::string save(24, '\0');
    for (int i = 0; i < 4; ++i) save[i] = char((stored >> (8 * i)) & 0xFF);
    std::ofstream(f.path("data/save"), std::ios::binary) << save;
    WriteInput(f.path("in"), "1 320 240 0\n5 320 240 1\n6 320 240 0\n8 320 240 1\n9 320 240 0\n");
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "100", "--save", "--input", f.path("in")});
    EXPECT_EQ(run.status, 0) << run.err;
    Json last = run.last();
    EXPECT_EQ(last["state"].num(), 1002);
    EXPECT_EQ(last["tick"].num(), 9);
    reported = static_cast<int32_t>(last["clear_times"][0].num());
    std::ifstream in(f.path("data/save"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size(), 24u);
    int32_t written = 0;
    for (int i = 0; i < 4 && i < static_cast<int>(bytes.size()); ++i) written |= int32_t(uint8_t(bytes[i])) << (8 * i);
    return written;
}

TEST(SimFlow, CompletionKeepsOnlyABetterTime) {
    // Only the tick that NextArea runs inside StartLevel counted: 20 ms used.
    const int32_t timeLeft = 180000 - 20;
    struct Case {
        int32_t stored;
        int32_t expected;
    } cases[] = {{0, timeLeft}, {1000, timeLeft}, {timeLeft, timeLeft}, {179990, 179990}};
    for (const Case& c : cases) {
        int32_t reported = 0;
        EXPECT_EQ(CompleteWithStored(c.stored, reported), c.expected) << "stored " << c.stored;
        EXPECT_EQ(reported, c.expected) << "stored " << c.stored;
    }
}

TEST(SimFlow, ExitRules) {
    struct Case {
        const char* area;
        bool leaves;
    } cases[] = {
        {"{ posx = 57 }", true},            // type 0
        {"{ posx = 57, type = 1 }", true},  // type 1, nobody about
        {"{ posx = 57, type = 1, max_enemy = 0, enemies = [ { name = Mask, x = 20 } ] }", true},
        {"{ posx = 57, type = 1, max_enemy = 1, enemies = [ { name = Mask, x = 20 } ] }", false},
        {"{ posx = 57, type = 2 }", false},  // never by position
        {"{ posx = 57, type = -1 }", false},
        {"{ posx = 40 }", false},  // not yet at the end
    };
    for (const Case& c : cases) {
        FixtureLevel f;
        WriteLevel(f, 1, c.area);
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "5"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.last()["state"].num(), c.leaves ? 2 : 0) << c.area;
    }
}

TEST(SimFlow, AreaCountBelowOnePlaysOneArea) {
    for (const char* level : {"{ area = 0 }", "{ area = -4 }", "", "{ area = x }"}) {
        FixtureLevel f;
        WriteLevel(f, 1, "{ posx = 5 }");
        f.write("level", level);
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "3"});
        ASSERT_EQ(run.status, 0) << run.err;
        Json last = run.last();
        EXPECT_EQ(last["area_count"].num(), 1) << level;
        EXPECT_EQ(last["area"].num(), 1);
        EXPECT_FALSE(last["player"].isNull());
    }
}

TEST(SimFlow, SameInputGivesTheSameBytes) {
    FixtureLevel f;
    WriteLevel(f, 2, "{ posx = 30, max_enemy = 2, enemies = [ { name = Mask, x = 40 }, { name = Egg, x = 45 } ] }");
    WriteInput(f.path("in"), "1 100 300 0\n10 100 300 1\n12 600 100 2\n40 600 100 0\n60 0 240 1\n61 0 240 0\n");
    std::vector<std::string> args = {"--root",  f.root(), "--level", "1",          "--ticks",  "300",
                                     "--trace", "7",      "--input", f.path("in"), "--terrain"};
    SimRun a = RunSim(args), b = RunSim(args);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (size_t i = 0; i + 1 < a.lines.size(); ++i) EXPECT_EQ(a.lines[i], b.lines[i]) << "line " << i;
    // The last line differs only in its timing.
    auto strip = [](std::string s) { return s.substr(0, s.find(",\"update_us\"")); };
    EXPECT_EQ(strip(a.lines.back()), strip(b.lines.back()));
}

}  // namespace
