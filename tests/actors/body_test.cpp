// body_test.cpp -- the shared generator and the soft-body operations.
#include <gtest/gtest.h>
#include <cmath>
#include "support/world_fixture.h"

using namespace world_test;

TEST(GameRandom, FollowsItsRecurrenceFromSeedOne) {
    GameRandomState = 1;
    EXPECT_EQ(GameRandom(), 16807);
    EXPECT_EQ(GameRandom(), 282475249);
    int32_t s = 282475249;
    for (int i = 0; i < 10000; ++i) {
        s = NextRandom(s);
        ASSERT_EQ(GameRandom(), s) << "draw " << i + 3;
    }
    GameRandomState = 1;
    EXPECT_EQ(random01(), 16807.0f / 2147483648.0f);
    // A wrapped product and a negative state stay defined and in range.
    GameRandomState = -5;
    const int32_t r = GameRandom();
    EXPECT_GE(r, 0);
    EXPECT_EQ(r, NextRandom(-5));
}

TEST(SoftBody, BuiltAtRestWithTenLinks) {
    const SoftBody b(1.15f, 0.75f, -0.1f, 0.0f);
    ASSERT_EQ(b.points.size(), 5u);
    ASSERT_EQ(b.links.size(), 10u);
    const float xs[] = {-1.15f, 1.15f, -1.15f, 1.15f, -0.1f};
    const float ys[] = {-0.75f, -0.75f, 0.75f, 0.75f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b.points[i].x, xs[i]);
        EXPECT_EQ(b.points[i].y, ys[i]);
        EXPECT_EQ(b.points[i].oldX, xs[i]);
        EXPECT_EQ(b.points[i].oldY, ys[i]);
    }
    const int pairs[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(b.links[i].a, pairs[i][0]);
        EXPECT_EQ(b.links[i].b, pairs[i][1]);
    }
    EXPECT_FLOAT_EQ(b.links[0].rest, 2.3f);
}

TEST(SoftBody, RelaxRestoresLengthsAndSurvivesCoincidentPoints) {
    SoftBody b(1, 1, 0, 0);
    b.points[1].x += 0.5f;
    relaxLink(b, b.links[0]);
    EXPECT_NEAR(b.points[1].x - b.points[0].x, 2.0f, 1e-6);
    EXPECT_NEAR(b.points[0].x, -0.75f, 1e-6);  // each end takes half of the correction

    SoftBody z(1, 1, 0, 0);
    z.points[1] = z.points[0];
    relaxLink(z, z.links[0]);
    EXPECT_TRUE(std::isfinite(z.points[0].x) && std::isfinite(z.points[1].x));
    EXPECT_NEAR(std::fabs(z.points[1].x - z.points[0].x), 2.0f, 1e-3);  // the nudge is not exact near x = -1
}

TEST(SoftBody, PushMoveTwistSpin) {
    SoftBody b(1, 1, 0, 0);
    pushBody(b, {0.5f, 0});
    EXPECT_EQ(b.points[4].x, 0.5f);
    EXPECT_EQ(b.points[4].oldX, 0.0f);
    moveBody(b, {0, 2});
    EXPECT_EQ(b.points[4].y, 2.0f);
    EXPECT_EQ(b.points[4].oldY, 2.0f);

    SoftBody t(1, 1, 0, 0);
    twistBody(t, {0, 0.5f});
    EXPECT_EQ(t.points[1].y, -0.5f);
    EXPECT_EQ(t.points[2].y, 1.5f);
    EXPECT_EQ(t.points[0].y, -1.5f);
    EXPECT_EQ(t.points[3].y, 0.5f);

    // s < 0: p0 toward p1, then p1 toward p2, p2 toward p3, p3 toward the new p0.
    SoftBody s(1, 1, 0, 0);
    spinBody(s, -0.5f);
    EXPECT_FLOAT_EQ(s.points[0].x, 0.0f);  // halfway from (-1,-1) to (1,-1)
    EXPECT_FLOAT_EQ(s.points[1].x, 0.0f);  // halfway from (1,-1) to (-1,1)
    EXPECT_FLOAT_EQ(s.points[1].y, 0.0f);
    EXPECT_FLOAT_EQ(s.points[2].x, 0.0f);  // halfway from (-1,1) to (1,1)
    EXPECT_FLOAT_EQ(s.points[3].x, 0.5f);  // halfway from (1,1) to new p0 (0,-1)
    EXPECT_FLOAT_EQ(s.points[3].y, 0.0f);
    SoftBody r(1, 1, 0, 0);
    spinBody(r, 0.5f);
    EXPECT_FLOAT_EQ(r.points[3].x, 0.0f);   // toward p2
    EXPECT_FLOAT_EQ(r.points[0].x, -0.5f);  // toward the new p3
    EXPECT_EQ(r.points[4].x, 0.0f);
}

// Ten draws for a body, the first of each pair moving y.
TEST(SoftBody, JitterDrawsTwicePerPointYFirst) {
    SoftBody b(1, 1, 0, 0);
    GameRandomState = 1;
    jitterBody(b, 0.01f);
    int32_t s = 1;
    for (int i = 0; i < 10; ++i) s = NextRandom(s);
    EXPECT_EQ(GameRandomState, s);
    const float r1 = 16807.0f / 2147483648.0f;
    const float r2 = 282475249.0f / 2147483648.0f;
    EXPECT_EQ(b.points[0].y, -1.0f + (-0.01f + 2.0f * 0.01f * r1));
    EXPECT_EQ(b.points[0].x, -1.0f + (-0.01f + 2.0f * 0.01f * r2));
}

TEST(SoftBody, StepWithTerrainRestsOnTheFloorAndKeepsInside) {
    const Terrain t = FlatTerrain(30, 2, 20);
    SoftBody b(1, 1, 0, 0);
    moveBody(b, {15, 10});
    uint32_t mask = 0;
    for (int tick = 0; tick < 400; ++tick) {
        pushBody(b, {0, 0.005f});
        mask = stepWithTerrain(b, t, 0.99f);
    }
    EXPECT_NE(mask & (1u << 2), 0u);  // bottom corners on the floor
    EXPECT_NE(mask & (1u << 3), 0u);
    EXPECT_EQ(mask & 1u, 0u);  // top corner in the air
    EXPECT_NEAR(b.points[2].y, 20.0f, 0.05f);
    EXPECT_NEAR(b.points[0].y, 18.0f, 0.05f);

    // Flung far to the right and upward, it stays within the walls and under the roof.
    SoftBody f(1, 1, 0, 0);
    moveBody(f, {15, 10});
    pushBody(f, {40, -30});
    for (int tick = 0; tick < 50; ++tick) stepWithTerrain(f, t, 0.99f);
    for (const BodyPoint& p : f.points) {
        EXPECT_LE(p.x, 29.5f);
        EXPECT_GE(p.y, 1.5f);
    }
}

TEST(SoftBody, StepFreeKeepsVelocityScaledByKeep) {
    SoftBody b(1, 1, 0, 0);
    pushBody(b, {0.2f, 0});
    stepFree(b, 0.5f);
    EXPECT_FLOAT_EQ(b.points[4].x - b.points[4].oldX, 0.1f);
}
