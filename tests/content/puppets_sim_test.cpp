// sim_test.cpp -- every enemy type, spawned from the built puppets into a small tunnel, stays finite through a minute of play.
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// Every number of a line, walked recursively; a non-finite float prints as null.
void eachNumberOrNull(const Json& j, const std::function<void(bool)>& f) {
    if (j.isNull())
        f(false);
    else if (std::holds_alternative<double>(j.v))
        f(true);
    else if (std::holds_alternative<Json::Array>(j.v))
        for (const Json& e : j.arr()) eachNumberOrNull(e, f);
    else if (const auto* o = std::get_if<Json::Object>(&j.v))
        for (const auto& [key, value] : *o) eachNumberOrNull(value, f);
}

TEST(PuppetsInPlay, EveryTypeStaysFiniteForThreeThousandTicks) {
    if (!std::filesystem::exists(SimBinary())) GTEST_SKIP() << "zubravel-sim is not part of this build";
    const std::string puppets = std::string(ZUB_RUN_DIR) + "/data/puppets";
    ASSERT_TRUE(std::filesystem::is_directory(puppets));
    for (const char* type : {"Mask", "Knight", "Naganeko", "Pot", "Stump", "Clay", "Egg", "HornetBoss", "Imo", "Bubble",
                             "SplitBubble", "Hornet", "Pinoko", "LastBoss"}) {
        SCOPED_TRACE(type);
        FixtureLevel f;
        std::filesystem::create_directories(f.path("data"));
        std::filesystem::create_directory_symlink(puppets, f.path("data/puppets"));
        f.write("level", "{ area = 1 }");
        f.write("msg", "{}");
        f.writeFlatBitmap(1, 120);
        // Far from the cat at first; the chasers come to it.
        f.write("1.area", std::string("{ type = 1, max_enemy = 1, posx = 10, enemies = [ { name = ") + type +
                              ", x = 60, life = 1 } ] }");
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "3000", "--trace", "50"});
        ASSERT_EQ(run.status, 0) << run.err;
        int enemyLines = 0;
        for (const Json& line : run.all()) {
            bool seen = false;
            for (const Json& a : line["actors"].arr())
                if (a["type"].str() != "Zeda" && !a["circles"].arr().empty()) seen = true;
            enemyLines += seen;
            int nulls = 0;
            eachNumberOrNull(line["actors"], [&](bool finite) { nulls += !finite; });
            ASSERT_EQ(nulls, 0) << "tick " << line["tick"].num();
        }
        EXPECT_GT(enemyLines, 0);
    }
}

}  // namespace
