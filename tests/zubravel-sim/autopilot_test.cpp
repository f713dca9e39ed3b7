// autopilot_test.cpp -- the simulator's built-in player: finishing levels, clicking through their ends, repeatability.
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>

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
    std::vector<std::pair<std::string, std::string>> roots = {{"fixture", fixture.level.root()}};
    const std::string missing = MissingForLevel(1);
    if (missing.empty())
        roots.emplace_back("built level 1", ZUB_RUN_DIR);
    else
        std::cout << "[ NOTE ] built level 1 left out: " << missing << "\n";
    for (const auto& [what, root] : roots) {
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
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("usage: zubravel-sim"), std::string::npos);
    EXPECT_TRUE(both.lines.empty());
    // A tick count given on the line still bounds the run.
    SimRun short_ = RunSim({"--root", f.level.root(), "--level", "1", "--autopilot", "--ticks", "40"});
    ASSERT_EQ(short_.status, 0) << short_.err;
    EXPECT_EQ(short_.last()["tick"].num(), 40);
}
