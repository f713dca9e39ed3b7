// enemy_test.cpp -- the enemy base and the factory: names, circles that follow bounds, hits taken and given.
#include "actors/factory.h"
#include "actors/player.h"
#include "actors/puppet_enemy.h"
#include "stage/stage.h"
#include "world/terrain.h"
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A one-part puppet with a soft circle of radius 1 at (0, 0) and an attack circle
// (kind 1) of radius 0.5 at (3, 0), written under a temporary root.
class EnemyTest : public ::testing::Test {
protected:
    // Records the current directory so TearDown can return to it, using "." if getcwd fails. It
    // then writes a one-part model under the fixture root and moves there, because Make loads by
    // relative paths.
    void SetUp() override {
        old_ = getcwd(buf_, sizeof buf_) ? buf_ : ".";
        f_ = std::make_unique<FixtureLevel>();
        f_->writeFile("data/puppets/t/0.model", "{ parts = [ \"a.part\" ] }");
        // Each bound's "r" is half the built circle radius, so 0.5 gives 1 and 0.25 gives 0.5.
        // Kind 1 marks the attack bound, which is hard only while attacking.
        f_->writeFile("data/puppets/t/a.part",
                      "{ bound = [ { x = 0, y = 0, r = 0.5, kind = 0 }, { x = 3, y = 0, r = 0.25, kind = 1 } ] }");
        f_->writeFile("data/puppets/t/a.pose", "{}");
        ASSERT_EQ(chdir(f_->root().c_str()), 0);
    }
    // Changes back to the old directory so that later tests resolve relative paths as before. A
    // failure is reported but does not stop the teardown.
    void TearDown() override {
        ReleaseStage();
        if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    }
    // Loads with backslash-separated names, the form the data paths take throughout. It sets kind
    // and mask as MakeFixtureEnemy does, but runs no update, so the circles stay as built.
    std::unique_ptr<PuppetEnemy> Make() {
        auto e = std::make_unique<PuppetEnemy>();
        e->loadBody("data\\puppets\\t\\0.model", "data\\puppets\\t\\a.pose");
        e->kind = SIDE_ENEMY;
        e->mask = SIDE_PLAYER | 1;
        return e;
    }

    std::unique_ptr<FixtureLevel> f_;
    // buf_ receives getcwd's text; old_ keeps a copy, and TearDown reads only the copy.
    char buf_[4096];
    std::string old_;
};

// Each table name must build an actor: "Zeda" a PlayerCat, the others a PuppetEnemy carrying its
// own name, opacity 1 and kind 0. All are posed except HornetBoss, and Egg starts its counter at
// 300.
TEST_F(EnemyTest, EveryTypeNameOfTheTableAndNothingElse) {
    const char* names[] = {"Zeda",       "Mask", "Knight", "Naganeko",    "Pot",    "Stump",  "Clay",    "Egg",
                           "HornetBoss", "Imo",  "Bubble", "SplitBubble", "Hornet", "Pinoko", "LastBoss"};
    for (const char* name : names) {
        std::unique_ptr<Actor> a(CreateActor(name));
        ASSERT_TRUE(a) << name;
        if (std::string(name) == "Zeda") {
            EXPECT_NE(dynamic_cast<PlayerCat*>(a.get()), nullptr);
            continue;
        }
        auto* e = dynamic_cast<PuppetEnemy*>(a.get());
        ASSERT_NE(e, nullptr) << name;
        EXPECT_STREQ(e->typeName, name);
        EXPECT_EQ(e->opacity, 1.0f);
        EXPECT_EQ(e->kind, 0);  // kind and mask are the caller's
        bool posed = (e->puppet.flags & Puppet::posed) != 0;
        EXPECT_EQ(posed, std::string(name) != "HornetBoss") << name;
        if (std::string(name) == "Egg") {
            EXPECT_EQ(e->counter, 300);
        }
    }
    // Lookup is exact and case-sensitive. Lower case, surrounding spaces, a trailing newline, the
    // empty name and a non-table name like "Shot" all give null.
    for (const char* name : {"zeda", "mask", "", "Mask ", " Mask", "LastBoss\n", "Shot"})
        EXPECT_EQ(CreateActor(name), nullptr) << '"' << name << '"';
}

// Listed names are kept once, in first-seen order. SplitBubble adds Bubble after itself unless
// Bubble is already listed. LastBoss adds its summons in the order shown, and unknown names add
// nothing.
TEST(ActorTypes, WhatCanAppearFollowsSummonsAndShedsOnceEach) {
    using Names = std::vector<std::string>;
    const Names summons = {"Hornet", "Pot", "HornetBoss", "Pinoko", "Clay", "Mask", "Egg", "Bubble"};
    Names boss = {"LastBoss"};
    boss.insert(boss.end(), summons.begin(), summons.end());
    const struct {
        Names listed, appear;
    } cases[] = {
        {{}, {}},
        {{"Mask", "Knight", "Mask"}, {"Mask", "Knight"}},
        {{"SplitBubble"}, {"SplitBubble", "Bubble"}},
        {{"Bubble", "SplitBubble"}, {"Bubble", "SplitBubble"}},
        {{"LastBoss"}, boss},
        {{"Nobody", "mask", ""}, {}},  // unknown names bring nothing
    };
    for (const auto& c : cases) EXPECT_EQ(TypesThatCanAppear(c.listed), c.appear) << ::testing::PrintToString(c.listed);
}

// The model lists face.part twice and bare.part, which shares face.png, yet only two pictures come
// back. Duplicates are therefore dropped by picture path, not by part, and each path joins the
// model's directory with backslashes.
TEST_F(EnemyTest, PicturesOfATypeAreItsPartsPicturesOnceEach) {
    f_->writeFile("data/puppets/mask/0.model", "{ parts = [ face.part, jaw.part, face.part, bare.part ] }");
    f_->writeFile("data/puppets/mask/face.part", "{ texture = face.png }");
    f_->writeFile("data/puppets/mask/jaw.part", "{ texture = jaw.png }");
    f_->writeFile("data/puppets/mask/bare.part", "{ texture = face.png }");
    EXPECT_EQ(PicturesOf(*FindActorType("Mask")),
              (std::vector<std::string>{"data\\puppets\\mask\\face.png", "data\\puppets\\mask\\jaw.png"}));
    EXPECT_TRUE(PicturesOf(*FindActorType("Zeda")).empty()) << "the player's pictures are fixed ones";
    EXPECT_TRUE(PicturesOf(*FindActorType("Knight")).empty()) << "no model file, no pictures";
    EXPECT_EQ(FindActorType("Nobody"), nullptr);
}

// circleMap ties circle 1 to part 0, bound 1. After setSize(2) the bound radius doubles to 2.0,
// but the circle keeps its built radius 1.0. Only its position follows the bound point once update
// runs.
TEST_F(EnemyTest, CirclesFollowTheBoundsAndKeepTheirBuiltRadii) {
    auto e = Make();
    ASSERT_EQ(e->circles.size(), 2u);
    ASSERT_EQ(e->circleMap.size(), 2u);
    EXPECT_EQ(e->circleMap[1].part, 0);
    EXPECT_EQ(e->circleMap[1].bound, 1);
    EXPECT_FLOAT_EQ(e->circles[0].radius, 1.0f);  // "r" is half the radius
    EXPECT_FLOAT_EQ(e->circles[1].radius, 0.5f);
    e->setSize(2);
    e->placeAt(Vec2{10, 5});
    e->update();
    EXPECT_FLOAT_EQ(e->puppet.parts[0].boundRadii[0], 2.0f);
    EXPECT_FLOAT_EQ(e->circles[0].radius, 1.0f);
    EXPECT_FLOAT_EQ(e->circles[0].x, e->puppet.parts[0].boundPoints[0].x);
    EXPECT_FLOAT_EQ(e->size, 4.0f);
}

// refreshCircles derives hardness from attackTimer. Update counts the timer down, so at 2 it drops
// to 1 and stays hard, while 1 to 0 turns soft. Circle 0, kind 0, stays soft throughout.
TEST_F(EnemyTest, AttackBoundsAreHardOnlyDuringAnAttack) {
    auto e = Make();
    e->refreshCircles();
    EXPECT_EQ(e->circles[0].hard, 0);
    EXPECT_EQ(e->circles[1].hard, 0);
    e->attackTimer = 2;
    e->refreshCircles();
    EXPECT_EQ(e->circles[1].hard, 1);
    e->update();  // 2 -> 1: still attacking
    EXPECT_EQ(e->circles[1].hard, 1);
    e->update();  // 1 -> 0
    EXPECT_EQ(e->circles[1].hard, 0);
}

// A life of 0.05 hit by a blow of length 0.05 lands exactly on 0, which is not below zero, so no
// word is posted. The hurt flag and guard are still set. After two more small blows exactly one
// message exists, so the defeat word is posted once.
TEST_F(EnemyTest, OnlyTheBlowThatGoesBelowZeroDefeats) {
    auto e = Make();
    e->life = 0.05f;
    e->takeHit(Vec2{0.05f, 0});
    EXPECT_EQ(e->life, 0.0f);
    EXPECT_TRUE(stage.messages.empty());
    EXPECT_EQ(e->hurtFlag, 1);
    EXPECT_TRUE(e->isGuarded());
    e->takeHit(Vec2{0, 0.01f});
    e->takeHit(Vec2{0, 0.01f});
    ASSERT_EQ(stage.messages.size(), 1u);
    EXPECT_EQ(stage.messages.front(), u"げきはッ!!");
    // The next update lays it down: limp, unlinked, out of the contacts, fading from then on.
    e->update();
    EXPECT_EQ(e->kind, 0);
    EXPECT_EQ(e->puppet.flags & (Puppet::posed | Puppet::linked), 0u);
    EXPECT_TRUE(e->isAlive());
    e->opacity = 0;
    EXPECT_FALSE(e->isAlive());
}

// The loss is 0.1 times the other circle's radius (1) times the length of the relative velocity.
// That velocity is taken from circle 0 after the first update. A second touch in the same tick is
// absorbed by the guard, and the next update lifts it.
TEST_F(EnemyTest, ItsOwnTouchHurtsItOncePerGuard) {
    auto e = Make();
    e->update();
    PlayerCat cat;
    cat.kind = SIDE_PLAYER;
    cat.circles.assign(1, HitCircle{});
    cat.circles[0].hard = 1;
    cat.circles[0].radius = 1;
    cat.circles[0].vx = 0.5f;
    float before = e->life = 1.0f;
    float dx = 0.5f - e->circles[0].vx, dy = -e->circles[0].vy;
    e->touch(0, cat, 0);  // soft own circle against a hard one
    float after = e->life;
    EXPECT_NEAR(before - after, 0.1f * 1 * std::sqrt(dx * dx + dy * dy), 1e-5);
    e->touch(0, cat, 0);  // guarded until its next update
    EXPECT_EQ(e->life, after);
    e->update();
    e->touch(0, cat, 0);
    EXPECT_LT(e->life, after);
    // A soft circle of the other side is hurt by a hard own circle, unless guarded.
    e->attackTimer = 5;
    e->refreshCircles();
    cat.circles[0].hard = 0;
    cat.guardTimer = 0;
    float catLife = cat.life;
    e->touch(1, cat, 0);
    EXPECT_LT(cat.life, catLife);
    catLife = cat.life;
    e->touch(1, cat, 0);  // the cat is guarded now
    EXPECT_EQ(cat.life, catLife);
}

// The facing flag is set only when the player's centerX is strictly greater. Equal centres face
// left, and +0.01 faces right. The repeated 20 shows an already-right facing stays right.
TEST_F(EnemyTest, FaceTargetTurnsTowardThePlayer) {
    auto e = Make();
    e->placeAt(Vec2{10, 5});
    e->update();
    PlayerCat cat;
    stage.player = &cat;
    struct Case {
        float playerX;
        bool facingRight;
    } cases[] = {{20, true}, {20, true}, {0, false}, {e->centerX, false}, {e->centerX + 0.01f, true}};
    for (const Case& c : cases) {
        cat.centerX = c.playerX;
        e->faceTarget();
        EXPECT_EQ((e->puppet.flags & Puppet::facing) != 0, c.facingRight) << c.playerX;
    }
    // With no player, faceTarget must simply return.
    stage.player = nullptr;
    e->faceTarget();  // no player: nothing to face
}

// A factory-made Mask loads no files, so it has no bounds and no circles. A wall contact naming
// circle 3 and a self-touch naming circle 7 must then do nothing.
TEST_F(EnemyTest, AnEnemyWithoutFilesHasNoCircles) {
    std::unique_ptr<Actor> a(CreateActor("Mask"));
    ASSERT_TRUE(a);
    a->setSize(3);
    a->placeAt(Vec2{4, 4});
    a->update();
    a->refreshCircles();
    EXPECT_TRUE(a->circles.empty());
    // Contacts naming circles it does not have change nothing.
    TerrainLine wall{1, 0, 0};
    a->hitWall(3, &wall, 1.0f);
    a->touch(7, *a, 0);
    EXPECT_TRUE(a->circles.empty());
}

}  // namespace
