// player_test.cpp -- the cat: firing both cannons from the mouse history, overheat, hits and the guard.
#include "actors/player.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include "actors/contact.h"
#include "actors/shot.h"
#include "shell/input.h"
#include "stage/stage.h"
#include "support/world_fixture.h"

using namespace world_test;

namespace {

constexpr uint32_t kLeft = 1u << MOUSE_LEFT;
constexpr uint32_t kRight = 1u << MOUSE_RIGHT;

struct PlayerTest : ::testing::Test {
    PlayerCat* cat = nullptr;

    void SetUp() override {
        ResetWorld();
        GameTerrain = FlatTerrain(100, 5, 40);
        stage.actors.clear();
        stage.shake_prev = 0;
        for (int i = 0; i < 8; ++i) PushMouseSample(320, 240, 0);
        cat = new PlayerCat;
        cat->kind = SIDE_PLAYER;
        cat->mask = SIDE_ENEMY;
        cat->placeAt({50, 30});
        PushActor(cat);
    }
    void TearDown() override {
        stage.actors.clear();
        stage.player = nullptr;
        GameTerrain = Terrain{};
    }
    int Shots() const {
        int n = 0;
        for (auto& a : stage.actors) n += dynamic_cast<Shot*>(a.get()) != nullptr;
        return n;
    }
    // One tick of the cat alone with the mouse aimed right of the centre.
    bool Tick(uint32_t buttons) {
        const int before = Shots();
        PushMouseSample(560, 240, buttons);
        cat->update();
        return Shots() > before;
    }
};

}  // namespace

// Holding fires once; a new press fires only once the cooldown is below 0 (51 ticks after).
TEST_F(PlayerTest, MainCannonFiresOncePerPressAfterItsCooldown) {
    std::vector<int> fired;
    for (int tick = 1; tick <= 120; ++tick) {
        uint32_t buttons = 0;
        if (tick <= 40) buttons = kLeft;                // held: one shot
        if (tick >= 45 && tick <= 53) buttons = kLeft;  // pressed again too early, held past 52
        if (tick >= 56 && tick <= 60) buttons = kLeft;  // a fresh press after the cooldown
        if (Tick(buttons)) fired.push_back(tick);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 56}));
    // The main shot leaves at 0.8 along the aim, with recoil pushing the cat back.
    auto* shot = dynamic_cast<Shot*>(stage.actors[1].get());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->shotSize, 0.5f);
    EXPECT_EQ(shot->kind, SIDE_PLAYER);
    EXPECT_EQ(shot->mask, SIDE_ENEMY);
}

TEST_F(PlayerTest, PressExactlyWhenTheCooldownRunsOut) {
    std::vector<int> fired;
    for (int tick = 1; tick <= 60; ++tick) {
        const bool down = tick == 1 || tick == 51 || tick == 53;
        if (Tick(down ? kLeft : 0)) fired.push_back(tick);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 53}));  // tick 51 is still reloading, 52 would be the first
}

// Every fourth tick while held; the eighth shot of a burst (tick 29) overheats, 51 ticks of lock.
TEST_F(PlayerTest, RapidCannonOverheatsOnTheEighthShot) {
    std::vector<int> fired;
    for (int tick = 1; tick <= 90; ++tick) {
        if (Tick(kRight)) fired.push_back(tick);
        if (tick == 28) {
            EXPECT_LT(cat->overheat, 0.0f);
        }
        if (tick == 29) {
            EXPECT_EQ(cat->overheat, 1.0f);
            EXPECT_EQ(cat->heat, 0.0f);
        }
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 80, 84, 88}));
    auto* shot = dynamic_cast<Shot*>(stage.actors[1].get());
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->shotSize, 0.2f);
}

TEST_F(PlayerTest, BothCannonsInOneTickMainFirst) {
    ASSERT_TRUE(Tick(kLeft | kRight));
    ASSERT_EQ(stage.actors.size(), 3u);
    EXPECT_EQ(static_cast<Shot*>(stage.actors[1].get())->shotSize, 0.5f);
    EXPECT_FLOAT_EQ(static_cast<Shot*>(stage.actors[2].get())->shotSize, 0.2f);
}

// The recoil is the only way the cat moves: each shot pushes every point of the cat
// against the aim (the direction from the screen's centre to the mouse, in screen
// fractions), 0.4 for the main cannon and 0.08 for the rapid one, plus a jitter of at
// most 0.01 per point. Measured against the same tick without a press.
TEST_F(PlayerTest, EachCannonRecoilsByItsOwnAmountPerShot) {
    const struct {
        const char* name;
        float mouseX, mouseY;
        uint32_t buttons;
        float recoil;
    } cases[] = {
        {"main, aimed right", 560, 240, kLeft, 0.4f},      {"main, aimed at the top-left corner", 0, 0, kLeft, 0.4f},
        {"rapid, aimed right", 560, 240, kRight, 0.08f},   {"rapid, aimed down", 320, 480, kRight, 0.08f},
        {"both at once", 100, 400, kLeft | kRight, 0.48f},
    };
    auto meanVelocity = [](const SoftBody& b) {
        Vec2 v{0, 0};
        for (const BodyPoint& p : b.points) v = v + Vec2{p.x - p.oldX, p.y - p.oldY};
        return v * (1.0f / static_cast<float>(b.points.size()));
    };
    for (const auto& c : cases) {
        Vec2 still, fired;
        for (uint32_t buttons : {0u, c.buttons}) {
            SetUp();
            PushMouseSample(c.mouseX, c.mouseY, buttons);
            cat->update();
            (buttons ? fired : still) = meanVelocity(cat->cat);
            EXPECT_EQ(Shots(), (buttons & kLeft ? 1 : 0) + (buttons & kRight ? 1 : 0)) << c.name;
            TearDown();
        }
        const Vec2 aim = Normalize(Vec2{c.mouseX / 640.0f - 0.5f, c.mouseY / 480.0f - 0.5f});
        EXPECT_NEAR(fired.x - still.x, -c.recoil * aim.x, 0.0101f) << c.name;
        EXPECT_NEAR(fired.y - still.y, -c.recoil * aim.y, 0.0101f) << c.name;
    }
}

// The draws of a firing tick, in order: the main shot's jitter (ten) and its twenty
// puffs (ten each), then the rapid shot's jitter, five puffs and one draw for its
// speed. Shots leave along the aim at 0.8 (main) and 0.6 + 0.1 r (rapid).
TEST_F(PlayerTest, FiringDrawsAndShotSpeeds) {
    const struct {
        const char* name;
        uint32_t buttons;
        int draws;
        int rapidSpeedDraw;  // index of the draw that sets the rapid shot's speed, 0 when none
    } cases[] = {
        {"main", kLeft, 10 + 20 * 10, 0},
        {"rapid", kRight, 10 + 5 * 10 + 1, 61},
        {"both", kLeft | kRight, 210 + 61, 271},
    };
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(Tick(c.buttons)) << c.name;
        int32_t s = 1, speedDraw = 0;
        for (int i = 1; i <= c.draws; ++i) {
            s = NextRandom(s);
            if (i == c.rapidSpeedDraw) speedDraw = s;
        }
        EXPECT_EQ(GameRandomState, s) << c.name;
        std::vector<float> speeds;
        for (auto& a : stage.actors) {
            if (auto* shot = dynamic_cast<Shot*>(a.get())) {
                EXPECT_NEAR(shot->y - shot->py, 0.0f, 1e-6) << c.name << ": the aim is level";
                speeds.push_back(shot->x - shot->px);
            }
        }
        std::vector<float> expected;
        if (c.buttons & kLeft) expected.push_back(0.8f);
        if (c.buttons & kRight) expected.push_back(0.6f + 0.1f * (static_cast<float>(speedDraw) / 2147483648.0f));
        ASSERT_EQ(speeds.size(), expected.size()) << c.name;
        for (size_t i = 0; i < speeds.size(); ++i) EXPECT_NEAR(speeds[i], expected[i], 1e-5) << c.name << " shot " << i;
        TearDown();
    }
}

// A hard circle hurts the soft cat once, then the guard holds for 25 ticks; at most 0.1 per hit.
TEST_F(PlayerTest, HitsAreCappedAndGuarded) {
    const struct {
        const char* name;
        Vec2 v;
        float damage;
    } cases[] = {
        {"glancing", {0.3f, 0.4f}, 0.05f},
        {"exactly the cap", {1, 0}, 0.1f},
        {"heavy", {30, -40}, 0.1f},
        {"not finite", {std::numeric_limits<float>::quiet_NaN(), 0}, 0.1f},
    };
    for (const auto& c : cases) {
        SetUp();
        Recorder enemy(1, SIDE_ENEMY, 5, {HitCircle{50, 30, 1, c.v.x, c.v.y, 1}});
        cat->touch(0, enemy, 0);
        EXPECT_NEAR(cat->life, 1.0f - c.damage, 1e-6) << c.name;
        EXPECT_EQ(enemy.landed.size(), 1u) << c.name;
        EXPECT_TRUE(cat->isGuarded()) << c.name;
        EXPECT_NEAR(stage.shake_prev, 10 * c.damage, 1e-5) << c.name;

        // Guarded: no damage, no word, but the push still applies.
        const float x = cat->cat.points[4].x;
        int words = 0;
        for (const PopTextSlot& s : popTextPool.slots) words += s.active;
        if (std::isfinite(c.v.x)) {
            cat->touch(0, enemy, 0);
            EXPECT_NEAR(cat->life, 1.0f - c.damage, 1e-6) << c.name;
            EXPECT_EQ(enemy.landed.size(), 1u) << c.name;
            EXPECT_NEAR(cat->cat.points[4].x, x + 0.15f * c.v.x, 1e-4) << c.name;
            int after = 0;
            for (const PopTextSlot& s : popTextPool.slots) after += s.active;
            EXPECT_EQ(after, words) << c.name;
        }
        TearDown();
    }
}

TEST_F(PlayerTest, GuardRunsOutAfter25Ticks) {
    Recorder enemy(1, SIDE_ENEMY, 5, {HitCircle{50, 30, 1, 2, 0, 1}});
    cat->touch(0, enemy, 0);
    for (int tick = 0; tick < 24; ++tick) Tick(0);
    EXPECT_TRUE(cat->isGuarded());
    Tick(0);
    EXPECT_FALSE(cat->isGuarded());
    cat->touch(0, enemy, 0);
    EXPECT_NEAR(cat->life, 0.8f, 1e-6);
    // Ten full blows empty the bar; the cat then leaves contacts but never the list.
    for (int hit = 0; hit < 9; ++hit) {
        cat->guardTimer = 0;
        cat->touch(0, enemy, 0);
    }
    EXPECT_LT(cat->life, 0.0f + 1e-5);
    EXPECT_TRUE(cat->isAlive());
}

// Through the pass: the enemy's hard circle meets the cat, and the cat reports the hit to it.
TEST_F(PlayerTest, EnemyContactThroughThePass) {
    auto* enemy = new Recorder(1, SIDE_ENEMY, 5, {HitCircle{50, 30, 1, 0.5f, 0, 1}});
    PushActor(enemy);
    cat->refreshCircles();
    RunContactPass(stage.actors, GameTerrain);
    EXPECT_NEAR(cat->life, 0.95f, 1e-6);
    EXPECT_EQ(enemy->landed.size(), 1u);
    EXPECT_EQ(enemy->touchedBy.size(), 1u);  // the enemy's own touch ran too
    RunContactPass(stage.actors, GameTerrain);
    EXPECT_NEAR(cat->life, 0.95f, 1e-6);
}

// Left alone, the cat falls, comes to rest on the floor and stays upright.
TEST_F(PlayerTest, SettlesUprightOnTheFloor) {
    for (int tick = 0; tick < 300; ++tick) {
        PushMouseSample(320, 240, 0);
        RunContactPass(stage.actors, GameTerrain);
    }
    const SoftBody& b = cat->cat;
    EXPECT_NEAR(b.points[2].y, 40.0f, 0.1f);
    EXPECT_NEAR(b.points[3].y, 40.0f, 0.1f);
    EXPECT_LT(b.points[0].y, b.points[2].y - 1.0f);
    EXPECT_EQ(cat->centerX, b.points[4].x);
    EXPECT_EQ(cat->size, 4.0f);
    EXPECT_EQ(cat->circles[0].y, b.points[4].y);
}

namespace {

// FNV-1a over the bytes of the floats that make up the world.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211ull;
    }
    void add(const SoftBody& b) {
        for (const BodyPoint& p : b.points) {
            add(p.x);
            add(p.y);
            add(p.oldX);
            add(p.oldY);
        }
    }
};

}  // namespace

// A scripted minute of play, twice: every float ends the same to the last bit.
TEST_F(PlayerTest, SameInputSameWorld) {
    auto run = [&] {
        SetUp();
        uint64_t trace = 0;
        for (int tick = 0; tick < 600; ++tick) {
            const float angle = static_cast<float>(tick) * 0.05f;
            uint32_t buttons = 0;
            if (tick % 70 < 3) buttons |= kLeft;
            if (tick % 120 > 40) buttons |= kRight;
            PushMouseSample(320 + 200 * std::cos(angle), 240 + 150 * std::sin(angle), buttons);
            StepEffects();
            StepTerrain(GameTerrain);
            RunContactPass(stage.actors, GameTerrain);
            Digest d;
            d.add(cat->cat);
            d.add(cat->mainCannon);
            for (auto& a : stage.actors) {
                d.add(a->centerX);
                d.add(a->centerY);
            }
            for (const ParticleSlot& s : smokePool.slots)
                if (s.active) d.add(s.body);
            for (float f : GameTerrain.floor) d.add(f);
            for (float f : GameTerrain.ceiling) d.add(f);
            trace = trace * 31 + d.h;
        }
        const int32_t random = GameRandomState;
        TearDown();
        return std::pair<uint64_t, int32_t>(trace, random);
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_NE(first.second, 1) << "the scenario should have drawn random numbers";
}
