// contact_test.cpp -- the pass over the actor list: gravity, terrain, walls, pairs by side, updates, removal.
#include "actors/contact.h"
#include <gtest/gtest.h>
#include "support/world_fixture.h"

using namespace world_test;

namespace {

// Builds a hit circle at (x, y) with radius r; the two fields after the radius stay zero and hard
// defaults to 0.
HitCircle Circle(float x, float y, float r, int hard = 0) { return HitCircle{x, y, r, 0, 0, hard}; }

// Each test gets its own flat terrain and actor list, and `Add` keeps every recorder owned by that
// list.
struct ContactPass : ::testing::Test {
    Terrain terrain = FlatTerrain(40, 2, 30);  // open between rows 2 and 30, walls at x = 0 and 38
    std::vector<std::unique_ptr<Actor>> actors;
    // Returns the raw pointer so the test can read the recorder after the pass; it stays valid
    // even when the vector reallocates, because the vector holds `unique_ptr`s.
    Recorder* Add(int id, int32_t kind, int32_t mask, std::vector<HitCircle> cs) {
        auto* r = new Recorder(id, kind, mask, std::move(cs));
        actors.emplace_back(r);
        return r;
    }
    void SetUp() override {
        ResetWorld();
        // `touchLog` is static and shared by all recorders, so it must be emptied or touches from
        // the previous test would show up here.
        Recorder::touchLog.clear();
    }
};

}  // namespace

TEST_F(ContactPass, GravityTerrainAndWalls) {
    Recorder* air = Add(1, 0, 0, {Circle(10, 15, 1)});
    Recorder* floored = Add(2, 0, 0, {Circle(10, 29.2f, 1)});
    Recorder* roofed = Add(3, 0, 0, {Circle(10, 2.5f, 1)});
    // The circle reaches x = -0.25, so it sits 0.25 past the wall at x = 0.
    Recorder* left = Add(4, 0, 0, {Circle(0.25f, 15, 0.5f)});
    // The circle at 38 reaches 38.5, which is 0.5 past the wall; the one at 37 reaches only 37.5,
    // so just one wall hit is expected.
    Recorder* right = Add(5, 0, 0, {Circle(38.0f, 15, 0.5f), Circle(37.0f, 15, 0.5f)});
    Recorder* lost = Add(6, 0, 0, {Circle(-5, 999.5f, 1)});  // off the terrain: fallback lines
    RunContactPass(actors, terrain);

    for (auto& a : actors) {
        auto* r = static_cast<Recorder*>(a.get());
        ASSERT_EQ(r->pushes.size(), 1u);
        EXPECT_EQ(r->pushes[0].y, 0.005f);
        EXPECT_EQ(r->updates, 1);
    }
    EXPECT_EQ(air->floorHits + air->ceilingHits + air->wallHits, 0);
    EXPECT_EQ(floored->floorHits, 1);
    // The circle's bottom is at 29.2 + 1 = 30.2, which is 0.2 below the floor row at 30.
    EXPECT_NEAR(floored->lastFloorDepth, 0.2f, 1e-5);
    EXPECT_EQ(roofed->ceilingHits, 1);
    // The top at 2.5 - 1 = 1.5 is above the roof at 2, so only a ceiling hit counts.
    EXPECT_EQ(roofed->floorHits, 0);
    EXPECT_EQ(left->wallHits, 1);
    EXPECT_NEAR(left->lastWallDepth, 0.25f, 1e-6);
    EXPECT_EQ(right->wallHits, 1);
    EXPECT_NEAR(right->lastWallDepth, 0.5f, 1e-6);
    EXPECT_EQ(lost->floorHits, 1);  // the fallback floor lies at y = 1000
    EXPECT_EQ(lost->wallHits, 1);
}

// Enemies never meet enemies; an enemy and a player-side actor both get touch, the earlier first.
TEST_F(ContactPass, PairsFollowTheSideBits) {
    Recorder* enemyA = Add(1, SIDE_ENEMY, 5, {Circle(10, 10, 1)});
    Recorder* enemyB = Add(2, SIDE_ENEMY, 5, {Circle(10.5f, 10, 1)});
    Recorder* shot = Add(3, SIDE_PLAYER, SIDE_ENEMY, {Circle(11, 10, 0.5f)});
    // At x = 20 this shot is far from both enemies and should get no touch.
    Recorder* far = Add(4, SIDE_PLAYER, SIDE_ENEMY, {Circle(20, 10, 0.5f)});
    Recorder* own = Add(5, SIDE_PLAYER, SIDE_ENEMY, {Circle(11, 10, 0.5f)});
    RunContactPass(actors, terrain);

    EXPECT_EQ(enemyA->touchedBy, (std::vector<int>{3, 5}));
    EXPECT_EQ(enemyB->touchedBy, (std::vector<int>{3, 5}));
    EXPECT_EQ(shot->touchedBy, (std::vector<int>{1, 2}));
    EXPECT_TRUE(far->touchedBy.empty());
    EXPECT_EQ(own->touchedBy, (std::vector<int>{1, 2}));
    // Pairs go in list order, the earlier actor as the outer loop, and each pair logs its earlier
    // member first: (1,3), (1,5), (2,3), (2,5). The enemy pair (1,2) is missing.
    EXPECT_EQ(Recorder::touchLog, (std::vector<int>{1, 3, 1, 5, 2, 3, 2, 5}));
}

TEST_F(ContactPass, EveryOverlappingCirclePairIsTouched) {
    // The shot at (10, 10.5) with radius 0.5 lies within 1.5 of the first two circles but not the
    // third, so it is touched twice by the same actor.
    Recorder* enemy = Add(1, SIDE_ENEMY, 5, {Circle(10, 10, 1), Circle(10, 11, 1), Circle(30, 10, 1)});
    Recorder* shot = Add(2, SIDE_PLAYER, SIDE_ENEMY, {Circle(10, 10.5f, 0.5f)});
    RunContactPass(actors, terrain);
    EXPECT_EQ(enemy->touchedBy.size(), 2u);
    EXPECT_EQ(shot->touchedBy.size(), 2u);
}

TEST_F(ContactPass, ActorsAppendedInUpdateRunTheSameTickAndTheDeadGo) {
    Recorder* first = Add(1, 0, 0, {});
    first->spawnInto = &actors;
    // Both dead actors are dropped by the pass, while the live 1 and 4 keep their order.
    Add(2, 0, 0, {})->alive = false;
    Add(3, 0, 0, {})->alive = false;
    Add(4, 0, 0, {});
    actors.shrink_to_fit();  // make the append move the list's storage
    RunContactPass(actors, terrain);
    ASSERT_EQ(actors.size(), 3u);
    EXPECT_EQ(static_cast<Recorder*>(actors[0].get())->id, 1);
    EXPECT_EQ(static_cast<Recorder*>(actors[1].get())->id, 4);
    auto* child = static_cast<Recorder*>(actors[2].get());
    // The child appended during the first actor's update still gets its one update in the same
    // pass.
    EXPECT_EQ(child->id, 101);
    EXPECT_EQ(child->updates, 1);
}
