// replay_input_test.cpp -- zubravel-sim --input with a replay: its level, ticks, generators and history, and the files it refuses.
#include "zubravel-sim/sim_support.h"

#include "frontend/replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace {

// One flat area the cat cannot leave, where it can fire at will.
void WriteLevel(const FixtureLevel& f) {
    f.write("level", "{ area = 1 }");
    f.write("msg", "{}");
    f.writeFlatBitmap(1, 60);
    f.write("1.area", "{ type = 2, posx = 20 }");
}

// The level's digest as the simulator computes it in the fixture's root.
std::string DigestIn(const FixtureLevel& f, int level) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(f.root().c_str()) != 0) return "";
    std::string digest = LevelDataDigest(level, "ja");
    if (chdir(cwd) != 0) return "";
    return digest;
}

Replay AReplay(const FixtureLevel& f, int ticks = 30) {
    Replay r;
    r.hasHeader = true;
    r.level = 1;
    r.lang = "ja";
    r.result = ReplayResult::Quit;
    r.ticks = ticks;
    r.timeLeftMs = 180000 - 20 * (ticks + 1);
    r.data = DigestIn(f, 1);
    // The left button pressed at tick 2 fires the main cannon to the left.
    r.samples = {{0, 0, 240, 0}, {2, 0, 240, 1}, {3, 0, 240, 0}};
    return r;
}

std::string Put(const FixtureLevel& f, const std::string& name, const std::string& text) {
    std::ofstream(f.path(name), std::ios::binary) << text;
    return f.path(name);
}

// The actors of type "Shot" on a line, by x.
std::vector<double> ShotXs(const Json& line) {
    std::vector<double> xs;
    for (const Json& a : line["actors"].arr())
        if (a["type"].str() == "Shot") xs.push_back(a["x"].num());
    return xs;
}

TEST(SimReplay, PlaysItsLevelForItsTicksFromItsGenerators) {
    FixtureLevel f;
    WriteLevel(f);
    const Replay r = AReplay(f);
    SimRun run = RunSim({"--root", f.root(), "--input", Put(f, "a.rep", FormatReplay(r)), "--terrain"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "the digest matches: no warning";
    const Json last = run.last();
    EXPECT_EQ(last["tick"].num(), 30);
    EXPECT_EQ(last["level"].num(), 1);
    EXPECT_EQ(last["elapsed_ms"].num(), 180000 - r.timeLeftMs);
    ASSERT_EQ(ShotXs(last).size(), 1u);
    // --ticks still decides when given, and --level may name the replay's own.
    SimRun shorter = RunSim({"--root", f.root(), "--level", "1", "--ticks", "10", "--input", f.path("a.rep")});
    ASSERT_EQ(shorter.status, 0) << shorter.err;
    EXPECT_EQ(shorter.last()["tick"].num(), 10);

    // Other generator states: the shot's speed (the shared generator) and the walls'
    // jitter (the terrain's) come out otherwise; the same states, the same bytes.
    Replay other = r;
    other.state.random = 987654321;
    other.state.terrain = 24680;
    SimRun moved = RunSim({"--root", f.root(), "--input", Put(f, "b.rep", FormatReplay(other)), "--terrain"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    ASSERT_EQ(ShotXs(moved.last()).size(), 1u);
    EXPECT_NE(ShotXs(moved.last())[0], ShotXs(last)[0]);
    EXPECT_NE(moved.last()["terrain"]["floor"].arr()[5].num(), last["terrain"]["floor"].arr()[5].num());
    SimRun again = RunSim({"--root", f.root(), "--input", f.path("a.rep"), "--terrain"});
    ASSERT_EQ(again.lines.size(), run.lines.size());
    auto withoutTimings = [](std::string line) { return line.substr(0, line.find("\"update_us\"")); };
    EXPECT_EQ(withoutTimings(again.lines.back()), withoutTimings(run.lines.back()));
}

// Tick 0 lines are the history the level's start sees, in any script: a button
// held through them is no press at the start, where a first sample alone would be.
TEST(SimReplay, TickZeroLinesAreTheHistoryBeforeTheStart) {
    FixtureLevel f;
    WriteLevel(f);
    SimRun alone =
        RunSim({"--root", f.root(), "--level", "1", "--ticks", "1", "--input", Put(f, "alone", "1 0 240 1\n")});
    SimRun held = RunSim({"--root", f.root(), "--level", "1", "--ticks", "1", "--input",
                          Put(f, "held", "0 0 240 1\n0 0 240 1\n1 0 240 1\n")});
    SimRun pressed = RunSim(
        {"--root", f.root(), "--level", "1", "--ticks", "1", "--input", Put(f, "pressed", "0 0 240 0\n0 0 240 1\n")});
    for (const SimRun* run : {&alone, &held, &pressed}) ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(ShotXs(alone.last()).size(), 1u);
    EXPECT_EQ(ShotXs(held.last()).size(), 0u);
    EXPECT_EQ(ShotXs(pressed.last()).size(), 1u) << "the last tick 0 line goes on into tick 1";
    EXPECT_EQ(pressed.last()["mouse"].arr()[2].num(), 1);
}

TEST(SimReplay, AnotherDataDigestIsAWarningOnly) {
    FixtureLevel f;
    WriteLevel(f);
    Replay r = AReplay(f);
    const std::string recorded = r.data;
    r.data = "0123456789abcdef";
    SimRun run = RunSim({"--root", f.root(), "--input", Put(f, "a.rep", FormatReplay(r))});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "zubravel-sim: warning: " + f.path("a.rep") +
                           " was recorded with other data (0123456789abcdef, now " + recorded + ")\n");
    EXPECT_EQ(run.last()["tick"].num(), 30);
}

TEST(SimReplay, BadReplaysAndMisusesExitTwoWithTheirLine) {
    FixtureLevel f;
    WriteLevel(f);
    const std::string good = FormatReplay(AReplay(f));
    const std::string header = good.substr(0, good.find("\n0 "));  // eight lines
    Replay french = AReplay(f);
    french.lang = "fr";  // the fixture root has no data/lang/fr
    {
        std::ofstream(f.path("huge.rep")) << header << "\n";
        ASSERT_EQ(truncate(f.path("huge.rep").c_str(), off_t{3} << 30), 0);
    }
    struct Case {
        const char* what;
        std::string text;  // written to the file unless empty
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {"garbage", "\x89PNG\r\n\x1a\n", {}, "line 1: expected TICK X Y BUTTONS"},
        {"ticks out of order", header + "\n5 1 1 0\n4 1 1 0\n# end\n", {}, "line 10: ticks must increase"},
        {"truncated", good.substr(0, good.size() - 6), {}, "line 11: the replay stops before \"# end\""},
        {"broken header", "# zubravel replay 1\n# level one\n", {}, "line 2: not a value for \"# level\""},
        {"huge", "", {"--input", f.path("huge.rep")}, "line 9: the file goes on past 16 MiB"},
        {"another level", good, {"--level", "2"}, "the replay is of level 1, not 2"},
        {"a soak run", good, {"--levels", "1-2"}, "--levels does not go with it"},
        {"a language the data lacks",
         FormatReplay(french),
         {},
         "the replay was played in fr, which data/lang does not hold"},
        {"another language pinned", good, {"--lang", "en"}, "--lang en: the replay was played in ja"},
        {"no level and no replay", "1 0 240 0\n", {}, "--level is required"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--root", f.root()};
        if (!c.text.empty()) args.insert(args.end(), {"--input", Put(f, "bad.rep", c.text)});
        args.insert(args.end(), c.args.begin(), c.args.end());
        SimRun run = RunSim(args);
        EXPECT_TRUE(run.RefusedAsUsage()) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    }
}

}  // namespace
