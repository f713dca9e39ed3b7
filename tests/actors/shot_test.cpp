// shot_test.cpp -- the shot: flight, dents in floor and ceiling, bursting on soft circles, glancing off hard ones.
#include "actors/shot.h"
#include <gtest/gtest.h>
#include <cmath>
#include "actors/contact.h"
#include "support/world_fixture.h"

using namespace world_test;

namespace {

// A shot at (x, y) that moved by v in its last tick, circles refreshed.
Shot* MakeShot(float x, float y, Vec2 v, float size = 0.5f) {
    // The shot is placed at the point it came from, then x, y move on by v while px, py stay at
    // that point, so x - px and y - py equal v, which is the motion the tests below read back.
    auto* s = new Shot;
    s->kind = SIDE_PLAYER;
    s->mask = SIDE_ENEMY;
    s->setSize(size);
    s->placeAt({x - v.x, y - v.y});
    s->x += v.x;
    s->y += v.y;
    s->px = x - v.x;
    s->py = y - v.y;
    s->refreshCircles();
    return s;
}

// Scans every pop-text slot for an active one whose text is exactly this word, so a test can tell
// which hit word a strike put up.
bool WordActive(const char16_t* word) {
    for (const PopTextSlot& s : popTextPool.slots)
        if (s.active && std::u16string_view(s.text) == word) return true;
    return false;
}

// Each test starts from ResetWorld, and the pool counts checked below rely on that.
struct ShotTest : ::testing::Test {
    void SetUp() override { ResetWorld(); }
};

}  // namespace

TEST_F(ShotTest, FlightKeepsSpeedAboveOneAndLosesItBelow) {
    const struct {
        Vec2 v;
        float moved;
    } cases[] = {{{0.5f, 0}, 0.5f * 0.985f}, {{0, -0.8f}, 0.8f * 0.985f}, {{2, 0}, 1.0f}, {{3, 4}, 1.0f}};
    for (const auto& c : cases) {
        Shot* s = MakeShot(10, 10, c.v);
        s->update();
        EXPECT_NEAR(Length({s->x - s->px, s->y - s->py}), c.moved, 1e-5);
        EXPECT_EQ(s->centerX, s->x);
        EXPECT_EQ(s->size, 0.5f);
        // The circle's radius is half the size, 0.5 giving 0.25, and the shot's own circle is
        // hard.
        EXPECT_EQ(s->circles[0].radius, 0.25f);
        EXPECT_EQ(s->circles[0].hard, 1);
        delete s;
    }
}

// Dents stay two columns clear of either end; the ceiling is dug upward.
TEST_F(ShotTest, TerrainStrikesDentExceptNearTheEnds) {
    const int n = 30;
    const struct {
        int column;
        bool dents;
    } cases[] = {{0, false}, {1, false}, {2, true}, {15, true}, {n - 3, true}, {n - 2, false}, {-1, false}};
    for (const auto& c : cases) {
        Terrain t = FlatTerrain(n, 2, 20);
        Shot* s = MakeShot(c.column + 0.5f, 19.9f, {0.3f, 0.4f});
        s->hitFloor(0, t, c.column, 0.1f);
        Shot* up = MakeShot(c.column + 0.5f, 2.1f, {0, -0.5f}, 0.2f);
        up->hitCeiling(0, t, c.column, 0.1f);
        float floorSum = 0, ceilingSum = 0;
        for (int i = 0; i < n; ++i) {
            floorSum += t.floor_push[i];
            ceilingSum += t.ceiling_push[i];
        }
        // Size 0.5 gives a floor dent totalling 2 * 0.5 * 0.5 = 0.5, and size 0.2 gives a ceiling
        // total of -0.2; the sign is negative because the ceiling is dug upward.
        EXPECT_NEAR(floorSum, c.dents ? 2 * 0.5f * 0.5f : 0.0f, 1e-6) << c.column;
        EXPECT_NEAR(ceilingSum, c.dents ? -2 * 0.2f * 0.5f : 0.0f, 1e-6) << c.column;
        EXPECT_FALSE(s->isAlive());
        EXPECT_FALSE(up->isAlive());
        EXPECT_TRUE(WordActive(u"ペゴッ"));
        EXPECT_EQ(ActiveCount(smokePool), 10 + 4) << "trunc(20 * size) puffs each";
        delete s;
        delete up;
        // Dents, words and puffs from one case must not count in the next.
        ResetWorld();
    }
}

TEST_F(ShotTest, FallingShotDentsTheFloorThroughThePass) {
    GameTerrain = FlatTerrain(40, 2, 20);
    std::vector<std::unique_ptr<Actor>> actors;
    actors.emplace_back(MakeShot(15.5f, 18, {0, 0.6f}));
    // Falling 0.6 a tick from row 18 onto the floor at 20, the shot hits within a few passes, and
    // the pass drops it from the list once it has burst.
    for (int tick = 0; tick < 10 && !actors.empty(); ++tick) RunContactPass(actors, GameTerrain);
    EXPECT_TRUE(actors.empty());
    EXPECT_GT(GameTerrain.floor_push[15], 0.5f);
    // One terrain step after the strike, the dented column shows wear.
    StepTerrain(GameTerrain);
    EXPECT_GT(GameTerrain.floor_wear[15], 0.0f);
    // The terrain is global, so it is emptied again for later tests.
    GameTerrain = Terrain{};
}

TEST_F(ShotTest, SoftCircleBurstsTheShotAndHurts) {
    Recorder enemy(1, SIDE_ENEMY, 5, {HitCircle{10.3f, 10, 0.4f, 0, 0, 0}});
    enemy.guarded = true;  // a shot does not ask
    Shot* s = MakeShot(10, 10, {0.5f, 0});
    s->touch(0, enemy, 0);
    ASSERT_EQ(enemy.taken.size(), 1u);
    // Bounce b = 1.55 * speed * unit(from the circle to where the shot came from) = (-0.775, 0);
    // the enemy takes -radius * b.
    EXPECT_NEAR(enemy.taken[0].x, 0.25f * 0.775f, 1e-6);
    EXPECT_NEAR(enemy.taken[0].y, 0.0f, 1e-6);
    EXPECT_FALSE(s->isAlive());
    // A burst shot has kind 0, so it no longer belongs to a side.
    EXPECT_EQ(s->kind, 0);
    // 10 smoke and 10 fire, one per unit of trunc(20 * 0.5).
    EXPECT_EQ(ActiveCount(smokePool), 10);
    EXPECT_EQ(ActiveCount(firePool), 10);
    delete s;
}

// Overlapping two soft circles of one enemy in one pass explodes twice and hurts twice.
TEST_F(ShotTest, TwoSoftCirclesTwoExplosions) {
    std::vector<std::unique_ptr<Actor>> actors;
    actors.emplace_back(MakeShot(10, 10, {0.5f, 0}));
    auto* enemy =
        new Recorder(1, SIDE_ENEMY, 5, {HitCircle{10.3f, 10, 0.4f, 0, 0, 0}, HitCircle{10, 10.3f, 0.4f, 0, 0, 0}});
    actors.emplace_back(enemy);
    Terrain t = FlatTerrain(40, 2, 20);
    // One pass meets both soft circles: two hurts and 20 fire, and only the enemy is left in the
    // list.
    RunContactPass(actors, t);
    EXPECT_EQ(enemy->taken.size(), 2u);
    EXPECT_EQ(ActiveCount(firePool), 20);
    ASSERT_EQ(actors.size(), 1u);
}

TEST_F(ShotTest, HardCircleBouncesWithASpark) {
    Recorder knight(1, SIDE_ENEMY, 5, {HitCircle{10.3f, 10, 0.4f, 0, 0, 1}});
    Shot* s = MakeShot(10, 10, {0.5f, 0});
    s->touch(0, knight, 0);
    EXPECT_TRUE(s->isAlive());
    EXPECT_NE(s->kind, 0);
    // A hard circle sends the shot back by 1.55 * 0.5 = 0.775, and the enemy takes nothing.
    EXPECT_NEAR(s->x, 10 - 0.775f, 1e-5);
    EXPECT_TRUE(knight.taken.empty());
    EXPECT_TRUE(knight.landed.empty());
    EXPECT_TRUE(shinePool.slots[0].active);
    EXPECT_NEAR(shinePool.slots[0].x, s->x + 0.775f, 1e-5);  // sparks where the shot was
    // Spark size is 4 times the shot's circle radius of 0.25, which gives 1.
    EXPECT_FLOAT_EQ(shinePool.slots[0].size, 4 * 0.25f);
    EXPECT_TRUE(WordActive(u"カキンッ"));
    EXPECT_EQ(ActiveCount(firePool), 0);
    delete s;
}

TEST_F(ShotTest, WallEndsTheShot) {
    Shot* s = MakeShot(0.1f, 10, {-0.5f, 0});
    const TerrainLine left{1, 0, 0};
    // The wall ends the shot with the same 10 puffs a size-0.5 burst leaves.
    s->hitWall(0, &left, 0.15f);
    EXPECT_FALSE(s->isAlive());
    EXPECT_EQ(ActiveCount(smokePool), 10);
    EXPECT_NEAR(smokePool.slots[0].body.points[4].oldX, 0.25f, 1e-6);
    delete s;
}
