// scene_test.cpp -- enemies run through the stage's own tick: they stay in the tunnel, and the last boss fills the stage to 20.
#include "fixture.h"

#include "actors/puppet_enemy.h"
#include "stage/stage.h"
#include "world/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Contacts, gravity and behaviour together must keep every figure finite and
// inside the tunnel, whatever its type.
TEST(EnemyScene, EveryTypeStaysInsideTheTunnel) {
    const char* types[] = {"Mask",       "Knight", "Naganeko", "Pot",         "Stump",  "Clay",   "Egg",
                           "HornetBoss", "Imo",    "Bubble",   "SplitBubble", "Hornet", "Pinoko", "LastBoss"};
    for (const char* type : types) {
        ResetStage(120, 40);
        ASSERT_TRUE(SpawnEnemy(type, 60, 30, 1.0f, 1.0f)) << type;
        float W = static_cast<float>(TerrainSegments());
        for (int tick = 0; tick < 1500; ++tick) {
            UpdateStage();
            ASSERT_EQ(stage.state, Playing) << type;
            for (const auto& a : stage.actors) {
                auto* e = dynamic_cast<PuppetEnemy*>(a.get());
                if (!e) continue;
                ASSERT_TRUE(std::isfinite(e->centerX) && std::isfinite(e->centerY)) << type << " tick " << tick;
                ASSERT_GE(e->centerX, -1.0f) << e->typeName << " tick " << tick;
                ASSERT_LE(e->centerX, W + 1) << e->typeName << " tick " << tick;
                ASSERT_GE(e->centerY, kFixtureCeiling - 3) << e->typeName << " tick " << tick;
                ASSERT_LE(e->centerY, kFixtureFloor + 3) << e->typeName << " tick " << tick;
            }
        }
    }
}

TEST(EnemyScene, LastBossFillsTheStageToTwentyEnemiesAndNoMore) {
    ResetStage(120, 40);
    ASSERT_TRUE(SpawnEnemy("LastBoss", 60, 30, 1.0f, 1.0f));
    int most = 0;
    for (int tick = 0; tick < 2200; ++tick) {
        UpdateStage();
        most = std::max(most, CountEnemies());
        ASSERT_LE(CountEnemies(), 20) << "tick " << tick;
    }
    EXPECT_EQ(most, 20);
}

}  // namespace
