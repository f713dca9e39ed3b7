// boss_test.cpp -- the last boss's summons and the hornet queen's circling drag.
#include "fixture.h"

#include "actors/boss_types.h"
#include "actors/enemy_types.h"
#include "stage/stage.h"
#include "world/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float X = 100.0f, Y = 30.0f;

const char* const kSummonNames[8] = {"Hornet", "Pot", "HornetBoss", "Pinoko", "Clay", "Mask", "Egg", "Bubble"};

// Counted as an enemy (or, with kind 0, as a dead one that no longer counts).
struct Crowd : Actor {
    explicit Crowd(int k) { kind = k; }
};

TEST(LastBoss, SummonsOncePerCycleFromItsMouth) {
    ResetStage(X + 3, Y);  // close enough that it stands still
    PuppetEnemy* boss = MakeFixtureEnemy("LastBoss", X, Y, 1.0f, 2.0f);
    PushActor(boss);
    SummonRandom = SeededAdditiveRandom(4321);
    AdditiveRandom ahead = SummonRandom;
    std::vector<int> draws;
    for (int i = 0; i < 3; ++i) draws.push_back(NextAdditiveRandom(ahead) % 8);

    std::vector<int> summonFrames;
    for (int f = 1; f <= 280; ++f) {
        size_t before = stage.actors.size();
        boss->update();
        if (stage.actors.size() == before) continue;
        ASSERT_EQ(stage.actors.size(), before + 1);
        summonFrames.push_back(f);
        auto* child = dynamic_cast<PuppetEnemy*>(stage.actors.back().get());
        ASSERT_TRUE(child);
        size_t n = summonFrames.size() - 1;
        EXPECT_STREQ(child->typeName, kSummonNames[draws[n]]);
        EXPECT_FLOAT_EQ(child->life, 0.2f);
        EXPECT_FLOAT_EQ(child->puppet.scale, 0.4f);  // a fifth of the boss's 2
        EXPECT_EQ(child->kind, SIDE_ENEMY);
        EXPECT_EQ(child->mask, SIDE_PLAYER | 1);
        const VerletPoint& mouth = boss->puppet.parts[kLastBossMouthPart].joints[0];
        EXPECT_NEAR(child->centerX, mouth.x, 1.0f);
        EXPECT_NEAR(child->centerY, mouth.y, 1.0f);
        EXPECT_EQ(PoseName(boss->puppet), "a0");
    }
    EXPECT_EQ(summonFrames, (std::vector<int>{81, 173, 265}));
}

// From the generator's state at start the summons come in the order an unseeded
// rand() always gave them (rand() % 8: 7, 6, 1, 3, 1, 7, 2, 4, ...).
TEST(LastBoss, SummonsComeInTheOrderTheyAlwaysHad) {
    ResetStage(X + 3, Y);
    auto* boss = static_cast<LastBoss*>(MakeFixtureEnemy("LastBoss", X, Y));
    PushActor(boss);
    SummonRandom = SeededAdditiveRandom(1);
    const int kinds[] = {7, 6, 1, 3, 1, 7, 2, 4, 1, 5, 2, 3, 2, 3, 3, 6};
    for (int i = 0; i < 16; ++i) {
        SummonFromBoss(*boss);
        auto* child = dynamic_cast<PuppetEnemy*>(stage.actors.back().get());
        ASSERT_TRUE(child);
        EXPECT_STREQ(child->typeName, kSummonNames[kinds[i]]) << "summon " << i;
    }
}

TEST(LastBoss, SummonsOnlyWhileFewerThanTwentyEnemiesAreCounted) {
    struct Row {
        int alive, dead;  // other actors besides the boss
        bool summons;
    };
    const Row rows[] = {{18, 0, true}, {19, 0, false}, {25, 0, false}, {18, 3, true}};
    for (const Row& r : rows) {
        ResetStage(X + 3, Y);
        PuppetEnemy* boss = MakeFixtureEnemy("LastBoss", X, Y);
        PushActor(boss);
        for (int i = 0; i < r.alive; ++i) PushActor(new Crowd(SIDE_ENEMY));
        for (int i = 0; i < r.dead; ++i) PushActor(new Crowd(0));
        size_t before = stage.actors.size();
        for (int f = 1; f <= 81; ++f) boss->update();
        EXPECT_EQ(stage.actors.size(), before + (r.summons ? 1 : 0)) << r.alive << " alive, " << r.dead << " dead";
        EXPECT_EQ(PoseName(boss->puppet), "a0");  // it goes on posing all the same
        EXPECT_EQ(boss->phase, 0);
    }
}

// A model without the mouth part (or a mouth without a joint) summons from the centre.
TEST(LastBoss, WithoutAMouthSummonsFromItsCentre) {
    for (bool dropJoint : {false, true}) {
        ResetStage(X + 3, Y);
        auto* boss = static_cast<LastBoss*>(MakeFixtureEnemy("LastBoss", X, Y));
        PushActor(boss);
        if (dropJoint)
            boss->puppet.parts[kLastBossMouthPart].joints.clear();
        else
            boss->puppet.parts.resize(3);
        SummonFromBoss(*boss);
        ASSERT_EQ(stage.actors.size(), 3u);
        auto& child = *stage.actors.back();
        EXPECT_NEAR(child.centerX, boss->centerX, 0.5f);
        EXPECT_NEAR(child.centerY, boss->centerY, 0.5f);
    }
}

TEST(LastBoss, ASummonedBubbleDoesNotSplit) {
    ResetStage(X + 3, Y);
    auto* boss = static_cast<LastBoss*>(MakeFixtureEnemy("LastBoss", X, Y));
    PushActor(boss);
    // Find a seed whose first draw picks the Bubble (7).
    unsigned seed = 1;
    for (;; ++seed) {
        AdditiveRandom g = SeededAdditiveRandom(seed);
        if (NextAdditiveRandom(g) % 8 == 7) break;
    }
    SummonRandom = SeededAdditiveRandom(seed);
    SummonFromBoss(*boss);
    auto* bubble = dynamic_cast<PuppetEnemy*>(stage.actors.back().get());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(typeid(*bubble), typeid(Bubble));
    bubble->life = 0.01f;  // far below half of 0.2
    size_t before = stage.actors.size();
    bubble->update();
    EXPECT_EQ(stage.actors.size(), before);
}

// The queen hangs from her head; with cos(value) near 0 her head is dragged
// toward the player's x at 0.1 a tick, so she overshoots, turns back and swings
// about the player instead of flying off.
TEST(HornetBoss, DriftReversesAsSheCrossesThePlayer) {
    for (float side : {-1.0f, 1.0f}) {
        StandIn& player = ResetStage(X, Y);
        std::unique_ptr<PuppetEnemy> boss(MakeFixtureEnemy("HornetBoss", X + 4 * side, Y));
        boss->value = static_cast<float>(M_PI / 2) - 0.01f;
        auto offside = [&] { return (boss->centerX - player.centerX) * side; };  // > 0: where she started
        int crossed = -1, turned = -1;
        float widest = 0;
        for (int f = 0; f < 100; ++f) {
            boss->update();
            float vx = puppetVelocity(boss->puppet).x * side;  // < 0: toward the player
            if (crossed < 0 && offside() < 0) {
                crossed = f;
                EXPECT_LT(vx, -0.3f) << "side " << side;  // sped up all the way
            }
            if (crossed >= 0 && turned < 0 && vx > 0) turned = f;
            if (crossed >= 0) widest = std::max(widest, std::fabs(offside()));
        }
        EXPECT_GE(crossed, 0) << "side " << side;
        EXPECT_GT(turned, crossed) << "side " << side;
        EXPECT_LT(turned - crossed, 15) << "side " << side;
        EXPECT_LT(widest, 3.0f) << "side " << side;
    }
}

// With her head alone, the drag on it moves her whole figure: against a twin that only
// steps its puppet, her velocity differs by the drag, a circle of 0.1 times her scale,
// a tenth toward the player's side, lifted by 0.01.
TEST(HornetBoss, HerHeadIsDraggedAroundHerCourse) {
    struct Row {
        float scale;
        float angle;   // the course angle she reaches this tick
        float player;  // the player's x relative to her
        Vec2 drag;
    };
    const float quarter = static_cast<float>(M_PI / 2);
    const Row rows[] = {
        {1, 0, 5, {0.2f, -0.01f}},        {1, 0, -5, {0.0f, -0.01f}},          {2, quarter, 5, {0.1f, 0.19f}},
        {2, quarter, -5, {-0.1f, 0.19f}}, {1, 2 * quarter, 5, {0.0f, -0.01f}},
    };
    auto headOnly = [](const Row& r) {
        std::unique_ptr<PuppetEnemy> boss(MakeFixtureEnemy("HornetBoss", X, Y, 1.0f, r.scale));
        boss->puppet.parts.resize(1);
        boss->puppet.links.clear();
        boss->circles.clear();
        boss->circleMap.clear();
        boss->value = r.angle - 0.01f;
        return boss;
    };
    for (const Row& r : rows) {
        ResetStage(X + r.player, Y);
        auto boss = headOnly(r), twin = headOnly(r);
        boss->update();
        twin->PuppetEnemy::update();
        Vec2 change = puppetVelocity(boss->puppet) - puppetVelocity(twin->puppet);
        EXPECT_NEAR(change.x, r.drag.x, 1e-5f) << "scale " << r.scale << " angle " << r.angle << " player " << r.player;
        EXPECT_NEAR(change.y, r.drag.y, 1e-5f) << "scale " << r.scale << " angle " << r.angle << " player " << r.player;
    }
}

TEST(HornetBoss, HangsLimpAndStaysHardWhileAlive) {
    ResetStage(X + 10, Y);
    std::unique_ptr<PuppetEnemy> boss(MakeFixtureEnemy("HornetBoss", X, Y));
    for (int f = 0; f < 100; ++f) {
        boss->update();
        EXPECT_FALSE(boss->puppet.flags & Puppet::posed);
        EXPECT_GT(boss->attackTimer, 0);
    }
    EXPECT_NEAR(boss->value, 1.01f, 1e-4f);  // one 0.01 step per tick, the spawner's update included
}

}  // namespace
