// autopilot_test.cpp -- the simulator's built-in players: finishing levels, clicking through their ends, repeatability, limits.
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kTimeLimitMs = 180000;

// Enemy type names an area file of the built data asks for.
std::set<std::string> EnemyNames(const fs::path& levelDir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(levelDir)) {
        if (entry.path().extension() != ".area") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // "name", spaces, "=", spaces, an optional quote, then the letters of the type.
        for (size_t at = s.find("name"); at != std::string::npos; at = s.find("name", at + 4)) {
            size_t i = s.find_first_not_of(" \t", at + 4);
            if (i == std::string::npos || s[i] != '=') continue;
            i = s.find_first_not_of(" \t\"", i + 1);
            size_t end = i;
            while (end < s.size() && std::isalpha(static_cast<unsigned char>(s[end]))) ++end;
            if (i != std::string::npos && end > i) names.insert(s.substr(i, end - i));
        }
    }
    return names;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Empty when level n of the built data can be played with every enemy in shape,
// else why not.
std::string MissingForLevel(int n) {
    const fs::path data = fs::path(ZUB_RUN_DIR) / "data";
    const fs::path level = data / "levels" / std::to_string(n);
    if (!fs::exists(level / "level")) return "no built data at " + level.string() + " (build the data target)";
    for (const std::string& name : EnemyNames(level))
        if (!fs::is_directory(data / "puppets" / Lower(name)))
            return "the " + name + " puppet is not built yet (" + (data / "puppets" / Lower(name)).string() + ")";
    return "";
}

// The last line without the timing fields, which differ from run to run.
std::string WithoutTimings(std::string line) {
    for (const char* key : {",\"update_us\":", ",\"frame_us\":"}) {
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const size_t end = line.find_first_not_of("0123456789.", at + std::string(key).size());
        line.erase(at, (end == std::string::npos ? line.size() : end) - at);
    }
    return line;
}

// A fixture level of one or more areas with closing lines and the given areas.
struct Fixture {
    FixtureLevel level;
    Fixture(const std::vector<std::string>& areas, const std::vector<std::vector<int>>& floors) {
        level.write("level", "{ area = " + std::to_string(areas.size()) + " }");
        level.write("msg",
                    "{ gameover = [ \"lost\", \"try again\" ],\n"
                    "  complete = [ \"won\", \"well done\", \"next\" ] }");
        for (size_t i = 0; i < areas.size(); ++i) {
            const std::vector<int>& floor = floors[i];
            level.writeBitmap(static_cast<int>(i + 1), floor, std::vector<int>(floor.size(), 6), 40);
            level.write(std::to_string(i + 1) + ".area", areas[i]);
        }
    }
};

// The levels a run is checked on: a fixture, and the built level 1 when it is there.
std::vector<std::pair<std::string, std::string>> BotRoots(const Fixture& fixture) {
    std::vector<std::pair<std::string, std::string>> roots = {{"fixture", fixture.level.root()}};
    const std::string missing = MissingForLevel(1);
    if (missing.empty())
        roots.emplace_back("built level 1", ZUB_RUN_DIR);
    else
        std::cout << "[ NOTE ] built level 1 left out: " << missing << "\n";
    return roots;
}

std::vector<int> Flat(int width) { return std::vector<int>(width, 30); }

// A floor with two hills the cat must get over, and a pit between them.
std::vector<int> Hilly(int width) {
    std::vector<int> floor(width, 32);
    for (int c = 0; c < width; ++c) {
        if (c >= 40 && c < 60) floor[c] = 32 - (c < 50 ? c - 40 : 60 - c) * 2;  // up to row 12
        if (c >= 75 && c < 90) floor[c] = 37;
        if (c >= 110 && c < 130) floor[c] = 32 - (c < 120 ? c - 110 : 130 - c) * 2;
    }
    return floor;
}

}  // namespace

TEST(Autopilot, FinishesFixtureLevelsAndClicksThroughTheirEnds) {
    struct Case {
        const char* what;
        std::vector<std::string> areas;
        std::vector<std::vector<int>> floors;
        int state;
        unsigned endLines;
        int areaAtEnd;
    } cases[] = {
        {"flat tunnel", {"{ type = 0 }"}, {Flat(150)}, 1002, 3, 1},
        {"hills and a pit", {"{ type = 0 }"}, {Hilly(160)}, 1002, 3, 1},
        {"two areas, the second left only when empty",
         {"{ type = 0 }", "{ type = 1, posx = 6 }"},
         {Flat(100), Hilly(150)},
         1002,
         3,
         2},
        // An area that is never left by position: the time runs out, the game-over lines are clicked.
        {"no way out", {"{ type = 2 }"}, {Flat(80)}, 1001, 2, 1},
    };
    for (const Case& c : cases) {
        Fixture f(c.areas, c.floors);
        SimRun run = RunSim({"--root", f.level.root(), "--level", "1", "--autopilot"});
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        Json last = run.last();
        EXPECT_EQ(last["state"].num(), c.state) << c.what;
        EXPECT_EQ(last["end_index"].num(), c.endLines) << c.what;
        EXPECT_EQ(last["area"].num(), c.areaAtEnd) << c.what;
        if (c.state == 1002) {
            EXPECT_LT(last["elapsed_ms"].num(), kTimeLimitMs) << c.what;
            EXPECT_GT(last["player"]["life"].num(), 0.0) << c.what;
        } else {
            EXPECT_EQ(last["elapsed_ms"].num(), kTimeLimitMs) << c.what;
        }
    }
}

TEST(Autopilot, CompletesLevelOneWithinTheTimeLimit) {
    const std::string missing = MissingForLevel(1);
    if (!missing.empty()) GTEST_SKIP() << missing;
    SimRun run = RunSim({"--root", ZUB_RUN_DIR, "--level", "1", "--autopilot"});
    ASSERT_EQ(run.status, 0) << run.err;
    Json last = run.last();
    EXPECT_EQ(last["state"].num(), 1002);
    EXPECT_EQ(last["area"].num(), last["area_count"].num());
    EXPECT_LT(last["elapsed_ms"].num(), kTimeLimitMs);
    EXPECT_GT(last["player"]["life"].num(), 0.0);
}

TEST(Autopilot, TwoRunsGiveTheSameLines) {
    Fixture fixture({"{ type = 0 }", "{ type = 1 }"}, {Hilly(160), Flat(90)});
    for (const auto& [what, root] : BotRoots(fixture)) {
        std::vector<std::string> args = {"--root", root, "--level", "1", "--autopilot", "--trace", "10"};
        SimRun a = RunSim(args), b = RunSim(args);
        ASSERT_EQ(a.status, 0) << what << ": " << a.err;
        ASSERT_EQ(b.status, 0) << what << ": " << b.err;
        ASSERT_GT(a.lines.size(), 10u) << what;
        ASSERT_EQ(a.lines.size(), b.lines.size()) << what;
        a.lines.back() = WithoutTimings(a.lines.back());
        b.lines.back() = WithoutTimings(b.lines.back());
        for (size_t i = 0; i < a.lines.size(); ++i) ASSERT_EQ(a.lines[i], b.lines[i]) << what << ", line " << i;
    }
}

TEST(Autopilot, CommandLine) {
    Fixture f({"{ type = 2 }"}, {Flat(60)});
    // The pilot replaces a script; both at once is a usage error.
    std::ofstream(f.level.path("script")) << "1 100 100 1\n";
    SimRun both = RunSim({"--root", f.level.root(), "--level", "1", "--autopilot", "--input", f.level.path("script")});
    EXPECT_TRUE(both.RefusedAsUsage()) << both.err;
    // A tick count given on the line still bounds the run.
    SimRun short_ = RunSim({"--root", f.level.root(), "--level", "1", "--autopilot", "--ticks", "40"});
    ASSERT_EQ(short_.status, 0) << short_.err;
    EXPECT_EQ(short_.last()["tick"].num(), 40);
    // A skill needs no value after it: the next option is not taken for one.
    SimRun skilled = RunSim({"--root", f.level.root(), "--level", "1", "--autopilot", "novice", "--ticks", "40"});
    ASSERT_EQ(skilled.status, 0) << skilled.err;
    EXPECT_EQ(skilled.last()["tick"].num(), 40);

    const std::vector<std::vector<std::string>> bad = {
        {"--autopilot", "wizard"},
        {"--autopilot", "Casual"},
        {"--autopilot", "casual", "--seed", "x"},
        {"--autopilot", "--seed"},
        {"--autopilot", "--seed", "-1"},
        {"--autopilot", "--seed", "1.5"},
        {"--seed", "3"},
        {"--autopilot", "--seed", "99999999999999999999"},
    };
    for (const auto& args : bad) {
        std::vector<std::string> full = {"--root", f.level.root(), "--level", "1"};
        full.insert(full.end(), args.begin(), args.end());
        SimRun run = RunSim(full);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_TRUE(run.RefusedAsUsage()) << shown << ": " << run.err;
    }
}

// The mouse of every tick, from the "mouse" key of a run traced at every tick.
struct MouseTrack {
    std::vector<double> x, y;
    std::vector<int> buttons;
};

MouseTrack Track(const SimRun& run) {
    MouseTrack m;
    for (const Json& line : run.all()) {
        const Json& mouse = line["mouse"];
        m.x.push_back(mouse[0].num());
        m.y.push_back(mouse[1].num());
        m.buttons.push_back(static_cast<int>(mouse[2].num()));
    }
    return m;
}

// The longest move of the cursor from one tick to the next, in pixels.
double LargestStep(const MouseTrack& m) {
    double most = 0;
    for (size_t i = 1; i < m.x.size(); ++i) most = std::max(most, std::hypot(m.x[i] - m.x[i - 1], m.y[i] - m.y[i - 1]));
    return most;
}

// The most button-down edges (each button counted) in any 50 consecutive ticks.
int MostPressesInASecond(const MouseTrack& m) {
    std::vector<int> edges(m.buttons.size(), 0);
    for (size_t i = 0; i < m.buttons.size(); ++i) {
        const int before = i ? m.buttons[i - 1] : 0;
        edges[i] = ((m.buttons[i] & ~before) & 1) + (((m.buttons[i] & ~before) & 2) >> 1);
    }
    int most = 0, window = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        window += edges[i];
        if (i >= 50) window -= edges[i - 50];
        most = std::max(most, window);
    }
    return most;
}

struct Skill {
    const char* name;
    double step;  // pixels a tick
    int presses;  // in any 50 ticks
    bool right;   // may press the right button
};
const Skill kSkills[] = {{"casual", 40, 4, true}, {"novice", 25, 2, false}};

// Bots ride the recoil too: with no enemy in the way they must reach the exit of a
// flat tunnel and of hills with a pit, and click through the closing lines.
TEST(Bots, FinishFixtureLevelsByRecoil) {
    const std::vector<std::vector<int>> floors = {Flat(150), Hilly(160)};
    for (const Skill& skill : kSkills)
        for (size_t i = 0; i < floors.size(); ++i) {
            Fixture f({"{ type = 0 }"}, {floors[i]});
            SimRun run = RunSim({"--root", f.level.root(), "--level", "1", "--autopilot", skill.name});
            ASSERT_EQ(run.status, 0) << skill.name << ": " << run.err;
            Json last = run.last();
            EXPECT_EQ(last["state"].num(), 1002) << skill.name << ", floor " << i;
            EXPECT_EQ(last["end_index"].num(), 3) << skill.name << ", floor " << i;
            EXPECT_LT(last["elapsed_ms"].num(), kTimeLimitMs) << skill.name << ", floor " << i;
        }
}

TEST(Bots, ASeedGivesTheSamePlayAndAnotherSeedAnother) {
    Fixture fixture({"{ type = 0 }", "{ type = 1 }"}, {Hilly(160), Flat(90)});
    for (const auto& [what, root] : BotRoots(fixture))
        for (const Skill& skill : kSkills) {
            auto play = [&, root = root](const char* seed) {
                SimRun run = RunSim(
                    {"--root", root, "--level", "1", "--autopilot", skill.name, "--seed", seed, "--trace", "10"});
                EXPECT_EQ(run.status, 0) << what << ", " << skill.name << ": " << run.err;
                if (!run.lines.empty()) run.lines.back() = WithoutTimings(run.lines.back());
                return run.lines;
            };
            const std::vector<std::string> a = play("7"), b = play("7"), c = play("8");
            ASSERT_GT(a.size(), 10u) << what << ", " << skill.name;
            EXPECT_EQ(a, b) << what << ", " << skill.name << ": seed 7 played twice differs";
            EXPECT_NE(a, c) << what << ", " << skill.name << ": seeds 7 and 8 played alike";
        }
}

// Each bot keeps to its hands' limits, as the mouse of every tick shows: the cursor's
// speed, the presses in any second, and the novice's main cannon only.
TEST(Bots, KeepToTheirLimits) {
    Fixture fixture({"{ type = 0 }"}, {Hilly(160)});
    // Many closing lines: clicking through them is where a bot presses as fast as it may.
    fixture.level.write("msg",
                        "{ complete = [ \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\", \"8\", \"9\", \"10\" ] }");
    for (const auto& [what, root] : BotRoots(fixture))
        for (const Skill& skill : kSkills)
            for (const char* seed : {"1", "2"}) {
                SimRun run =
                    RunSim({"--root", root, "--level", "1", "--autopilot", skill.name, "--seed", seed, "--trace", "1"});
                ASSERT_EQ(run.status, 0) << what << ", " << skill.name << ": " << run.err;
                const MouseTrack m = Track(run);
                ASSERT_EQ(m.x.size(), static_cast<size_t>(run.last()["tick"].num())) << "a line for every tick";
                const std::string where = what + ", " + skill.name + ", seed " + seed;
                EXPECT_LE(LargestStep(m), skill.step) << where;
                EXPECT_GT(LargestStep(m), skill.step / 2) << where << ": the cursor hardly moved";
                EXPECT_LE(MostPressesInASecond(m), skill.presses) << where;
                EXPECT_GE(MostPressesInASecond(m), 1) << where << ": never pressed";
                const bool right = std::any_of(m.buttons.begin(), m.buttons.end(), [](int b) { return (b & 2) != 0; });
                if (!skill.right) {
                    EXPECT_FALSE(right) << where << ": pressed the right button";
                }
            }
}

// The expert is the pilot --autopilot always was: no noise, so a seed changes nothing.
TEST(Bots, TheExpertIsThePlainAutopilot) {
    Fixture fixture({"{ type = 0 }", "{ type = 1 }"}, {Hilly(160), Flat(90)});
    for (const auto& [what, root] : BotRoots(fixture)) {
        auto play = [&, root = root](std::vector<std::string> pilot) {
            std::vector<std::string> args = {"--root", root, "--level", "1", "--trace", "10"};
            args.insert(args.end(), pilot.begin(), pilot.end());
            SimRun run = RunSim(args);
            EXPECT_EQ(run.status, 0) << what << ": " << run.err;
            if (!run.lines.empty()) run.lines.back() = WithoutTimings(run.lines.back());
            return run.lines;
        };
        const std::vector<std::string> plain = play({"--autopilot"});
        ASSERT_GT(plain.size(), 10u) << what;
        EXPECT_EQ(plain, play({"--autopilot", "expert"})) << what;
        EXPECT_EQ(plain, play({"--autopilot", "expert", "--seed", "5"})) << what;
    }
}
