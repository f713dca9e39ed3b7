// effects_test.cpp -- the effect pools: draws per spawn, full pools, lifetimes.
#include <gtest/gtest.h>
#include "support/world_fixture.h"

using namespace world_test;

namespace {

// Advances a state n times, which is what n `GameRandom` calls leave in `GameRandomState`.
int32_t AfterDraws(int32_t s, int n) {
    for (int i = 0; i < n; ++i) s = NextRandom(s);
    return s;
}

}  // namespace

// Three draws to aim each particle, seven more for each one that finds a slot.
TEST(Effects, BurstDrawCounts) {
    // Three draws are spent per requested particle even when no slot is free. For example, "pool
    // nearly full" asks for 10, but only 5 of 100 slots are free, so 3·10 + 7·5 = 65 draws.
    const struct {
        const char* name;
        Vec2 v;
        int count;
        int prefilled;  // slots already in use
        int spawned;
    } cases[] = {
        {"free pool", {0.5f, 0.2f}, 20, 0, 20},
        {"zero direction", {0, 0}, 5, 0, 5},
        {"pool nearly full", {1, 0}, 10, 95, 5},
        {"pool full", {1, 0}, 10, 100, 0},
    };
    for (const auto& c : cases) {
        ResetWorld();
        // Marking slots active directly fills them without spending any draws.
        for (int i = 0; i < c.prefilled; ++i) smokePool.slots[i].active = true;
        // Seeding with 1 makes the expected state after the spawn exact.
        GameRandomState = 1;
        spawnBurst(c.v, c.count, {5, 5}, smokePool, 0.25f, 0.5f);
        EXPECT_EQ(GameRandomState, AfterDraws(1, 3 * c.count + 7 * c.spawned)) << c.name;
        EXPECT_EQ(ActiveCount(smokePool), c.prefilled + c.spawned) << c.name;
        // A spawn into one pool must leave the other pool empty.
        EXPECT_EQ(ActiveCount(firePool), 0) << c.name;
    }
    // With no direction the particles have no velocity.
    ResetWorld();
    spawnBurst({0, 0}, 3, {5, 5}, firePool, 1.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        // Point 4 is the body's centre. It sits at the spawn x, and its old position equals its
        // current one, so it has no velocity.
        const BodyPoint& p = firePool.slots[i].body.points[4];
        EXPECT_EQ(p.x, p.oldX);
        EXPECT_EQ(p.y, p.oldY);
        EXPECT_EQ(p.x, 5.0f);
    }
}

// The values of one particle follow its draws in order.
TEST(Effects, ParticleTakesItsValuesFromTheDrawsInOrder) {
    ResetWorld();
    // One particle with v = (2, 0), so |v| = 2, spawned after `ResetWorld` has left the state at
    // 1.
    spawnBurst({2, 0}, 1, {10, 5}, smokePool, 0.0f, 1.0f);
    // `r[k]` repeats the (k+1)th draw from seed 1, scaled the way `random01` scales it.
    float r[10];
    int32_t s = 1;
    for (float& x : r) {
        s = NextRandom(s);
        x = static_cast<float>(s) * (1.0f / 2147483648.0f);
    }
    const ParticleSlot& p = smokePool.slots[0];
    // Corners 0 and 3 sit at -h and +h across the body, so their x values differ by 2h, and h
    // comes from the fourth draw.
    const float h = 0.1f + 1.4f * r[3];
    EXPECT_NEAR(p.body.points[3].x - p.body.points[0].x, 2 * h, 2e-6);
    EXPECT_NEAR(p.body.points[4].x - p.body.points[4].oldX, r[2] * 1.0f, 2e-6);  // along v, speed r3 * |v| / 2
    EXPECT_EQ(p.spin, 0.2f * r[4] - 0.1f);
    // Alpha is fixed at 4 and uses no draw; `r[5]` is not checked here.
    EXPECT_EQ(p.alpha, 4.0f);
    EXPECT_EQ(p.red, 0.9f + 0.09f * r[6]);
    EXPECT_EQ(p.green, 0.8f + 0.1f * r[7]);
    EXPECT_EQ(p.blue, 0.7f + 0.1f * r[8]);
    EXPECT_EQ(p.drift, 4.0f * r[9] - 2.0f);
    EXPECT_EQ(p.depth, -1.0f);
}

// The text pool holds 30 and the shine pool 10. Extra spawns are dropped and the earlier ones
// kept, so slot 29 holds the 30th text at x = 29.
TEST(Effects, FullPoolsDropSpawns) {
    ResetWorld();
    for (int i = 0; i < 35; ++i) spawnPopText(u"ド", {float(i), 0}, 1, 1, 1, 1);
    int texts = 0;
    for (const PopTextSlot& s : popTextPool.slots) texts += s.active;
    EXPECT_EQ(texts, 30);
    EXPECT_EQ(popTextPool.slots[29].x, 29.0f);

    for (int i = 0; i < 12; ++i) spawnShine({float(i), 0}, {1, 0}, 2);
    int shines = 0;
    for (const ShineSlot& s : shinePool.slots) shines += s.active;
    EXPECT_EQ(shines, 10);
    EXPECT_EQ(GameRandomState, 1) << "words and sparks draw nothing";
    // For direction (1, 0) with last argument 2, the first spark's `dx` is 0.2.
    EXPECT_FLOAT_EQ(shinePool.slots[0].dx, 0.2f);

    // `ClearEffects` must deactivate the text and shine pools too, not just the particles.
    ClearEffects();
    for (const PopTextSlot& s : popTextPool.slots) EXPECT_FALSE(s.active);
    for (const ShineSlot& s : shinePool.slots) EXPECT_FALSE(s.active);
}

TEST(Effects, LifetimesAndDrawsPerStep) {
    ResetWorld();
    GameTerrain = FlatTerrain(40, 2, 30);
    spawnBurst({0, 0}, 2, {20, 10}, smokePool, 0, 0.5f);
    spawnPopText(u"ペゴッ", {20, 10}, 1, 1, 1, 1);
    spawnShine({20, 10}, {0, 1}, 1);
    int particleTicks = 0, textTicks = 0, shineTicks = 0;
    // Each step draws once per active particle and twice per active text, and shines draw nothing;
    // the counts are taken before the step.
    for (int tick = 1; tick <= 60; ++tick) {
        const int32_t before = GameRandomState;
        const int particles = ActiveCount(smokePool);
        const int texts = popTextPool.slots[0].active ? 1 : 0;
        StepEffects();
        EXPECT_EQ(GameRandomState, AfterDraws(before, particles + 2 * texts)) << "tick " << tick;
        if (smokePool.slots[0].active) particleTicks = tick;
        if (popTextPool.slots[0].active) textTicks = tick;
        if (shinePool.slots[0].active) shineTicks = tick;
    }
    EXPECT_EQ(particleTicks, 40);  // gone on the 41st step
    EXPECT_EQ(textTicks, 40);
    EXPECT_EQ(shineTicks, 9);  // gone on the 10th
    // Restores the empty terrain so later tests do not inherit this one.
    GameTerrain = Terrain{};
}
