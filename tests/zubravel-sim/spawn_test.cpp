// spawn_test.cpp -- the spawner through the simulator: the alive cap, one entry per tick, clamps and bad entries.
#include "support/support.h"
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>

namespace {

// A flat 60-column tunnel: W = 59, floor at row 30, ceiling at row 10 (closed end columns 0, 58, 59 at 20).
void WriteLevel(const FixtureLevel& f, const std::string& areaText) {
    f.write("level", "{ area = 1 }");
    f.write("msg", "{}");
    f.writeFlatBitmap(1, 60);
    f.write("1.area", areaText);
}

std::vector<Json> Enemies(const Json& line) {
    std::vector<Json> out;
    for (const Json& a : line["actors"].arr())
        if (static_cast<int>(a["kind"].num()) & 8) out.push_back(a);
    return out;
}

TEST(SimSpawn, AtMostMaxEnemyAliveAndOneEntryPerTick) {
    FixtureLevel f;
    WriteLevel(f,
               "{ type = 2, max_enemy = 2, enemies = [ { name = Mask, x = 10 }, { name = Knight, x = 12 },"
               " { name = Pot, x = 14 }, { name = Clay, x = 16 }, { name = Imo, x = 18 } ] }");
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "5", "--trace", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> lines = run.all();
    ASSERT_EQ(lines.size(), 5u);
    // StartLevel's own tick let the first in, tick 1 the second; then the cap holds.
    EXPECT_EQ(lines[0]["next_enemy"].num(), 2);
    EXPECT_EQ(lines[0]["enemies"].num(), 2);
    EXPECT_EQ(lines[0]["max_enemy"].num(), 2);
    std::vector<Json> e = Enemies(lines[0]);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]["type"].str(), "Mask");
    EXPECT_EQ(e[1]["type"].str(), "Knight");
    EXPECT_EQ(e[0]["mask"].num(), 5);
    EXPECT_EQ(lines[4]["next_enemy"].num(), 2);
    EXPECT_EQ(lines[4]["enemies"].num(), 2);
    EXPECT_EQ(lines[0]["actors"][0]["type"].str(), "Zeda");
    EXPECT_EQ(lines[0]["actors"][0]["kind"].num(), 4);
    EXPECT_EQ(lines[0]["actors"][0]["mask"].num(), 8);
}

TEST(SimSpawn, MaxEnemyZeroOrAbsentSpawnsNothing) {
    for (const char* area : {"{ type = 2, enemies = [ { name = Mask, x = 10 } ] }",
                             "{ type = 2, max_enemy = 0, enemies = [ { name = Mask, x = 10 } ] }",
                             "{ type = 2, max_enemy = -3, enemies = [ { name = Mask, x = 10 } ] }"}) {
        FixtureLevel f;
        WriteLevel(f, area);
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "20"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.last()["enemies"].num(), 0) << area;
        EXPECT_EQ(run.last()["next_enemy"].num(), 0) << area;
    }
}

TEST(SimSpawn, PositionsAreClampedAndDefaultsTakenFromTheClampedColumn) {
    // Ceiling at row 10, floor sinking one row every third column: every column has its own middle.
    std::vector<int> floor, ceiling(60, 10);
    for (int c = 0; c < 60; ++c) floor.push_back(20 + c / 3);
    struct Case {
        const char* entry;
        double x, y;  // where it was put; the terrain's jitter adds up to 0.5 to y
    } cases[] = {
        {"{ name = Mask, x = -5 }", 0, 15},       // column 0 is closed at its middle
        {"{ name = Mask, x = 1000 }", 57, 24.5},  // W - 2
        {"{ name = Mask, x = 20 }", 20, 18},
        {"{ name = Mask, x = 20, y = 12.5 }", 20, 12.5},
        {"{ name = Mask, x = 20.75, y = x }", 20.75, 18},  // unreadable y: the default
    };
    for (const Case& c : cases) {
        FixtureLevel f;
        WriteLevel(f, std::string("{ type = 2, max_enemy = 1, enemies = [ ") + c.entry + " ] }");
        f.writeBitmap(1, floor, ceiling, 70);
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "1"});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<Json> e = Enemies(run.last());
        ASSERT_EQ(e.size(), 1u) << c.entry;
        // Spawned in StartLevel's tick and moved once since: a body without parts drifts a little.
        EXPECT_NEAR(e[0]["x"].num(), c.x, 0.05) << c.entry;
        EXPECT_GT(e[0]["y"].num(), c.y - 0.1) << c.entry;
        EXPECT_LT(e[0]["y"].num(), c.y + 0.9) << c.entry;
        EXPECT_NEAR(e[0]["life"].num(), 0.01, 1e-6);
        EXPECT_EQ(e[0]["opacity"].num(), 1);
    }
}

TEST(SimSpawn, EntriesThatCannotEnterAreUsedUp) {
    FixtureLevel f;
    // No x, x unreadable, an unknown name, a lower-case name, no name: each skipped in its own tick.
    WriteLevel(f,
               "{ type = 2, max_enemy = 5, enemies = [ { name = Mask }, { name = Mask, x = abc },"
               " { name = Dragon, x = 5 }, { name = zeda, x = 5 }, { x = 5 }, { name = Stump, x = 30, life = 2, scale "
               "= 2 } ] }");
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "6", "--trace", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> lines = run.all();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(lines[t]["enemies"].num(), 0) << "tick " << t + 1;
    EXPECT_EQ(lines[4]["next_enemy"].num(), 6);
    std::vector<Json> e = Enemies(lines[4]);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0]["type"].str(), "Stump");
    EXPECT_EQ(e[0]["life"].num(), 2);
}

// The placement itself, before any tick, is pinned in-process (stage_test); here the
// cat after its first ticks, as a player sees it.
TEST(SimSpawn, PlayerStartDefaults) {
    struct Case {
        const char* area;
        double x, y;
    } cases[] = {
        {"{ type = 2 }", 2, 20},  // posx 2, halfway between floor 30 and ceiling 10
        {"{ type = 2, posx = 30, posy = 15 }", 30, 15},
    };
    for (const Case& c : cases) {
        FixtureLevel f;
        WriteLevel(f, c.area);
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "1", "--trace", "1"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Json last = run.last();
        const Json& p = last["player"];
        ASSERT_FALSE(p.isNull()) << c.area;
        EXPECT_NEAR(p["x"].num(), c.x, 0.5) << c.area;
        EXPECT_NEAR(p["y"].num(), c.y, 0.5) << c.area;
    }
}

// A start outside the walls is kept as written; the walls push the cat in, a bounce
// that may carry it across the tunnel, and it then stays between them. A start beyond
// any area is refused with a log line and the default start is used.
TEST(SimSpawn, PlayerStartOutsideTheWalls) {
    for (const char* posx : {"-40", "5000", "-1e6", "1e30", "-1e38"}) {
        FixtureLevel f;
        WriteLevel(f, std::string("{ type = 2, posx = ") + posx + " }");
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "100", "--trace", "10"});
        ASSERT_EQ(run.status, 0) << run.err;
        for (const Json& line : run.all()) {
            const Json& p = line["player"];
            ASSERT_FALSE(p.isNull()) << posx;
            ASSERT_FALSE(p["x"].isNull()) << posx << " at tick " << line["tick"].num();
            if (line["tick"].num() < 50) continue;
            EXPECT_GE(p["x"].num(), 0) << posx << " at tick " << line["tick"].num();
            EXPECT_LE(p["x"].num(), 58) << posx << " at tick " << line["tick"].num();
        }
        std::string log;
        zubtest::ReadBytes(f.path("log.txt"), log);
        const bool refused = std::string(posx).find("e3") != std::string::npos;
        EXPECT_EQ(log.find("Area: data\\levels\\1\\1.area") != std::string::npos, refused) << posx << ": " << log;
    }
}

}  // namespace
