// behaviour_test.cpp -- the ordinary enemies: cycles, attack windows, impulses, random draws, pushes, splitting, fuse, knight, death.
#include "fixture.h"

#include "actors/enemy_types.h"
#include "actors/factory.h"
#include "stage/stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr float X = 100.0f, Y = 30.0f;  // where the enemies stand

// Runs `frames` updates with `grounded` set as the contact pass would, and writes
// "frame:phase:pose" each time the phase or the loaded pose changes.
std::string Trace(PuppetEnemy& e, int frames, bool grounded) {
    std::string out;
    // The starting phase and pose are the baseline, so nothing is written for the state the enemy
    // is built in, and an enemy that never changes gives an empty string.
    int phase = e.phase;
    std::string pose = PoseName(e.puppet);
    for (int f = 0; f < frames; ++f) {
        // Set before every update, since no contact pass runs here to set it.
        e.grounded = grounded;
        e.update();
        std::string now = PoseName(e.puppet);
        if (e.phase != phase || now != pose) {
            if (!out.empty()) out += ' ';
            // Frames count updates from 0: "11:0:at1" means that after the twelfth update the
            // phase is 0 and the pose is at1.
            out += std::to_string(f) + ":" + std::to_string(e.phase) + ":" + now;
            phase = e.phase;
            pose = now;
        }
    }
    return out;
}

// One row of the cycle table. HardRuns reuses the same fields, with expected holding a list of
// runs instead of a trace.
struct CycleCase {
    const char* label;
    const char* type;
    bool grounded;
    Vec2 player;  // relative to the enemy
    int counter;  // initial counter (Knight)
    int phase;    // initial phase
    int frames;
    const char* expected;
};

// One case a row reads better than one field a line.
// clang-format off
const CycleCase kCycles[] = {
    {"bubble on the ground lunges every 11 ticks", "Bubble", true, {5, 0}, 0, 0, 40,
     "0:1:at0 11:0:at1 22:1:at0 33:0:at1"},
    {"bubble in the air floats every 51 ticks", "Bubble", false, {5, 0}, 0, 0, 110, "0:1:at0 51:0:at1 102:1:at0"},
    {"split bubble moves as a bubble", "SplitBubble", false, {5, 0}, 0, 0, 110, "0:1:at0 51:0:at1 102:1:at0"},
    {"hornet beats its wings", "Hornet", false, {5, 0}, 0, 0, 30, "0:1:normal 11:0:n0 22:1:normal"},
    {"naganeko lunges at a player level with it", "Naganeko", true, {5, 0}, 0, 0, 80,
     "0:1:normal 21:3:at2 62:0:at3 78:1:normal"},
    {"naganeko swipes down at a player below", "Naganeko", true, {5, 4}, 0, 0, 80,
     "0:1:normal 21:2:at0 62:0:at1 78:1:normal"},
    {"mask winds up and lunges from the ground", "Mask", true, {5, 0}, 0, 0, 130,
     "0:1:normal 21:2:w0 82:0:w1 123:1:normal"},
    {"mask in the air waits to land before lunging", "Mask", false, {5, 0}, 0, 0, 300, "0:1:normal 21:2:w0"},
    {"stump far from the player waits in phase 0", "Stump", false, {20, 0}, 0, 0, 200, ""},
    {"stump near the player rears, slams and stands", "Stump", false, {2, 0}, 0, 0, 146,
     "0:1:a0 41:2:a1 43:3:a1 144:4:normal 145:5:normal"},
    {"clay throws its five-step combo", "Clay", true, {5, 0}, 0, 0, 45,
     "0:1:a0 31:2:a1 34:3:a2 37:4:a1 40:0:normal 43:1:a0"},
    {"egg rolls through its seven poses", "Egg", false, {5, 0}, 300, 0, 25,
     "0:1:0 3:2:1 6:3:2 9:4:3 12:5:4 15:6:5 18:0:6 21:1:0 24:2:1"},
    {"imo never hit never lights its fuse", "Imo", true, {5, 0}, 0, 0, 300, ""},
    {"knight walks in four poses", "Knight", true, {5, 0}, 0, 0, 21, "0:1:a0 5:2:a2 10:3:a1 15:0:a2 20:1:a0"},
    {"knight turns to charging at 300 whatever its step", "Knight", true, {5, 0}, 299, 2, 30,
     "0:0:normal 1:1:n0 22:1:a3"},
    {"knight goes back to walking at the wrap", "Knight", true, {5, 0}, 600, 3, 11, "0:0:a2 5:1:a0 10:2:a2"},
    {"pinoko has no cycle", "Pinoko", true, {5, 0}, 0, 0, 100, ""},
    {"pot has no cycle", "Pot", false, {5, 0}, 0, 0, 100, ""},
};
// clang-format on

void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.label; }

// Parameterised over kCycles, so each row runs and fails as its own test.
class EnemyCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(EnemyCycle, PhasesAndWaits) {
    const CycleCase& c = GetParam();
    // The player stands at the row's offset from (X, Y), the spot where the enemy is made.
    ResetStage(X + c.player.x, Y + c.player.y);
    std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy(c.type, X, Y, 1.0f, 1.0f, false));
    ASSERT_TRUE(e);
    // Where the spawner's own update would have left the centre.
    e->centerX = X;
    e->centerY = Y;
    // A counter of 0 means keep the enemy's own, so a row cannot force a counter of 0; the phase
    // below is always set, 0 included.
    if (c.counter) e->counter = c.counter;
    e->phase = c.phase;
    EXPECT_EQ(Trace(*e, c.frames, c.grounded), c.expected);
}

// Test names take the row index because gtest names may not hold the labels' spaces; a failure
// prints the label through PrintTo.
INSTANTIATE_TEST_SUITE_P(Types, EnemyCycle, ::testing::ValuesIn(kCycles),
                         [](const auto& info) { return std::to_string(info.index); });

// The frames after whose update the enemy's attack circles are hard, as runs "a-b".
std::string HardRuns(PuppetEnemy& e, int frames, bool grounded) {
    std::string out;
    int start = -1;
    // One pass past the last frame counts as soft, so a run still open at the end closes there: 25
    // hard frames give "0-24".
    for (int f = 0; f <= frames; ++f) {
        bool hard = false;
        if (f < frames) {
            e.grounded = grounded;
            e.update();
            // Hard means attackTimer is above 0 after that frame's update.
            hard = e.attackTimer > 0;
        }
        if (hard && start < 0) start = f;
        if (!hard && start >= 0) {
            if (!out.empty()) out += ' ';
            out += std::to_string(start) + "-" + std::to_string(f - 1);
            start = -1;
        }
    }
    return out;
}

// How long each step of a cycle keeps the attack circles hard.
TEST(EnemyAttack, HardWindowsFollowTheCycle) {
    // Each expected string lists the frames with hard attack circles as inclusive ranges, in the
    // order they occur.
    const CycleCase rows[] = {
        {"bubble on the ground", "Bubble", true, {5, 0}, 0, 0, 40, "0-8 11-30 33-39"},
        {"bubble in the air", "Bubble", false, {5, 0}, 0, 0, 110, "0-8 51-59 102-109"},
        {"hornet", "Hornet", false, {5, 0}, 0, 0, 30, "0-8 11-19 22-29"},
        {"naganeko level", "Naganeko", true, {5, 0}, 0, 0, 80, "62-75"},
        {"naganeko below", "Naganeko", true, {5, 4}, 0, 0, 80, "62-75"},
        {"mask on the ground", "Mask", true, {5, 0}, 0, 0, 130, "21-69 82-129"},
        {"stump near", "Stump", false, {2, 0}, 0, 0, 150, "41-139"},
        {"clay", "Clay", true, {5, 0}, 0, 0, 45, "31-33"},
        {"egg", "Egg", false, {5, 0}, 300, 0, 25, "0-24"},
        {"knight walking", "Knight", true, {5, 0}, 0, 0, 21, "0-20"},
        {"knight charging", "Knight", true, {5, 0}, 299, 2, 80, "0-19 22-70 73-79"},
        {"knight charging in the air", "Knight", false, {5, 0}, 299, 2, 40, "0-19 22-39"},
        {"last boss", "LastBoss", false, {3, 0}, 0, 0, 100, "81-89"},
    };
    // Unlike EnemyCycle these rows share one test, so an ASSERT failure on one type skips the rows
    // after it.
    for (const CycleCase& c : rows) {
        ResetStage(X + c.player.x, Y + c.player.y);
        std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy(c.type, X, Y, 1.0f, 1.0f, false));
        ASSERT_TRUE(e);
        e->centerX = X;
        e->centerY = Y;
        if (c.counter) e->counter = c.counter;
        e->phase = c.phase;
        EXPECT_EQ(HardRuns(*e, c.frames, c.grounded), c.expected) << c.label;
    }
}

TEST(EnemyFactory, EveryNameMakesItsOwnClass) {
    UseFixtureData();
    struct Row {
        const char* name;
        const std::type_info& type;
    };
    const Row rows[] = {
        {"Mask", typeid(Mask)},         {"Knight", typeid(Knight)},
        {"Naganeko", typeid(Naganeko)}, {"Pot", typeid(Pot)},
        {"Stump", typeid(Stump)},       {"Clay", typeid(Clay)},
        {"Egg", typeid(Egg)},           {"Imo", typeid(Imo)},
        {"Bubble", typeid(Bubble)},     {"SplitBubble", typeid(SplitBubble)},
        {"Hornet", typeid(Hornet)},     {"Pinoko", typeid(Pinoko)},
    };
    for (const Row& r : rows) {
        std::unique_ptr<Actor> a(CreateActor(r.name));
        ASSERT_TRUE(a) << r.name;
        // typeid of the dereferenced pointer names the dynamic type, so only the exact class
        // passes; a base or derived class would fail.
        EXPECT_EQ(typeid(*a), r.type) << r.name;
    }
}

// How much of a push each type lets through: gravity floats some, slows others.
TEST(EnemyPush, EachTypeScalesOrIgnoresPushes) {
    struct Row {
        const char* type;
        bool limp;
        float life;
        float passed;
    };
    const Row rows[] = {
        {"Mask", false, 1, 1.0f},     {"Bubble", false, 1, 1.0f},    {"Knight", false, 1, 1.0f},
        {"Egg", false, 1, 1.0f},      {"Imo", false, 1, 1.0f},       {"Naganeko", false, 1, 1.0f},
        {"Pot", false, 1, 0.1f},      {"Pot", true, 1, 1.0f},        {"Hornet", false, 1, 0.0f},
        {"Hornet", true, 1, 1.0f},    {"Stump", false, 1, 0.4f},     {"Clay", false, 1, 0.4f},
        {"Pinoko", false, 1, 0.4f},   {"HornetBoss", true, 1, 0.0f}, {"HornetBoss", true, -1, 1.0f},
        {"LastBoss", false, 1, 0.0f}, {"LastBoss", true, 1, 1.0f},
    };
    // One stage serves every row; each enemy stays owned by its unique_ptr and is never added to
    // the stage.
    ResetStage(X, Y);
    for (const Row& r : rows) {
        std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy(r.type, X, Y, r.life));
        ASSERT_TRUE(e);
        // Clearing posed makes the enemy limp. Pot and Hornet pass more of a push only then, and a
        // limp HornetBoss passes 1 at life -1 but 0 at life 1.
        if (r.limp) e->puppet.flags &= ~Puppet::posed;
        // Only the change made by push counts, whatever velocity the enemy is built with.
        float before = puppetVelocity(e->puppet).y;
        e->push(Vec2{0.0f, 1.0f});
        EXPECT_NEAR(puppetVelocity(e->puppet).y - before, r.passed, 1e-5f)
            << r.type << (r.limp ? " limp" : " posed") << " life " << r.life;
    }
}

TEST(SplitBubble, ShedsAHalfSizeBubbleAtEachHalvingAndNeverWhenDead) {
    ResetStage(X + 5, Y);
    // Life 1 and scale 2. With the player, the stage then holds two actors, so three sheds bring
    // it to the five counted at the end.
    PuppetEnemy* sb = MakeFixtureEnemy("SplitBubble", X, Y, 1.0f, 2.0f);
    PushActor(sb);
    struct Step {
        float life;
        bool sheds;
        float childLife;
    };
    // Each mark is half the life at the last shed: 0.5 at first, 0.225 after a shed at 0.45 and
    // 0.1 after one at 0.2. The child's life is that new mark.
    const Step steps[] = {
        {0.6f, false, 0},                                               // above the first mark (0.5)
        {0.45f, true, 0.225f},                                          // below it: sheds, next mark 0.225
        {0.3f, false, 0},      {0.2f, true, 0.1f}, {0.0f, true, 0.0f},  // life 0 is not death yet
        {-0.1f, false, 0},                                              // dead: no more shedding
        {-0.1f, false, 0},
    };
    for (const Step& s : steps) {
        size_t before = stage.actors.size();
        sb->life = s.life;
        sb->update();
        // Each update adds one child at most.
        ASSERT_EQ(stage.actors.size(), before + (s.sheds ? 1 : 0)) << "life " << s.life;
        if (!s.sheds) continue;
        // The newest actor is the bubble just shed.
        auto* child = dynamic_cast<PuppetEnemy*>(stage.actors.back().get());
        ASSERT_TRUE(child);
        EXPECT_EQ(typeid(*child), typeid(Bubble));
        EXPECT_FLOAT_EQ(child->life, s.childLife);
        EXPECT_FLOAT_EQ(child->puppet.scale, 1.0f);  // half of the split bubble's 2
        EXPECT_EQ(child->kind, SIDE_ENEMY);
        EXPECT_EQ(child->mask, SIDE_PLAYER | 1);
        EXPECT_NEAR(child->centerX, sb->centerX, 1.0f);
        EXPECT_NEAR(child->centerY, sb->centerY, 1.0f);
    }
    // Over 200 more updates no child appears and nothing leaves stage.actors, since sb is updated
    // directly here.
    for (int i = 0; i < 200; ++i) sb->update();
    EXPECT_EQ(stage.actors.size(), 5u);  // the player, the split bubble, three bubbles
}

// The impulses of one tick, seen on a figure without parts, whose reference square
// keeps its velocity from step to step: only the behaviour's pushes change it.
TEST(EnemyImpulse, EachStepPushesAsItsRowSays) {
    struct Row {
        const char* label;
        const char* type;
        bool grounded;
        Vec2 player;   // relative to the enemy
        int counter;   // initial counter (Knight)
        int phase;     // initial phase
        Vec2 start;    // initial velocity, to keep a drifting type from nudging itself
        int frame;     // the tick to look at
        Vec2 impulse;  // its change of velocity
    };
    const Row rows[] = {
        {"bubble stands still on its first step", "Bubble", true, {5, 0}, 0, 0, {}, 0, {0, 0}},
        {"bubble lunges on its second step", "Bubble", true, {5, 0}, 0, 0, {}, 11, {0.2f, 0.1f}},
        {"bubble lunges toward a player behind", "Bubble", true, {-5, 0}, 0, 0, {}, 11, {-0.2f, 0.1f}},
        {"bubble in the air does not lunge", "Bubble", false, {5, 0}, 0, 0, {}, 51, {0, 0}},
        {"hornet dives toward a player below", "Hornet", false, {5, 2}, 0, 0, {}, 11, {0.08f, 0.01f}},
        {"hornet climbs toward a player above", "Hornet", false, {5, -2}, 0, 0, {}, 11, {0.08f, -0.01f}},
        {"naganeko lunges at a player level with it", "Naganeko", true, {5, 0}, 0, 0, {}, 62, {0.1f, 0}},
        {"naganeko swipes without moving", "Naganeko", true, {5, 4}, 0, 0, {}, 62, {0, 0}},
        {"mask lunges from the ground", "Mask", true, {5, 0}, 0, 0, {0.05f, 0}, 82, {0.1f, 0.05f}},
        {"mask at rest nudges itself on", "Mask", true, {5, 0}, 0, 0, {}, 0, {0.001f, 0}},
        {"knight walks a step on the ground", "Knight", true, {5, 0}, 0, 0, {}, 0, {0.03f, 0}},
        {"knight stands between steps", "Knight", true, {5, 0}, 0, 0, {}, 1, {0, 0}},
        {"knight does not walk in the air", "Knight", false, {5, 0}, 0, 0, {}, 0, {0, 0}},
        {"knight leaps and strides", "Knight", true, {5, 0}, 299, 2, {}, 22, {0.026f, -0.15f}},
        {"knight waits after a leap", "Knight", true, {5, 0}, 299, 2, {}, 23, {0, 0}},
        {"knight strides on in the air", "Knight", false, {5, 0}, 299, 2, {}, 23, {0.003f, 0}},
        {"last boss closes in on a far player", "LastBoss", false, {20, 0}, 0, 0, {}, 5, {0.1f, -0.01f}},
        {"last boss stands by a near player", "LastBoss", false, {3, 0}, 0, 0, {}, 5, {0, 0}},
        {"stump creeps on the ground", "Stump", true, {20, 0}, 0, 0, {}, 5, {0.002f, 0}},
        {"pinoko walks on the ground", "Pinoko", true, {-20, 0}, 0, 0, {}, 5, {0.02f, 0}},
        {"pot clings and creeps", "Pot", false, {5, 0}, 0, 0, {}, 5, {0.001f, -0.005f}},
        {"pot drops on a player below", "Pot", false, {1, 0}, 0, 0, {}, 5, {0.001f, 0.01f}},
    };
    for (const Row& r : rows) {
        ResetStage(X + r.player.x, Y + r.player.y);
        std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy(r.type, X, Y, 1.0f, 1.0f, false));
        ASSERT_TRUE(e);
        e->puppet.parts.clear();
        e->circles.clear();
        e->circleMap.clear();
        e->centerX = X;
        e->centerY = Y;
        if (r.counter) e->counter = r.counter;
        e->phase = r.phase;
        // The damp and push calls set the figure to the row's start velocity before the first
        // tick.
        dampPuppet(e->puppet, Vec2{0, 0});
        pushPuppet(e->puppet, r.start);
        Vec2 change;
        // Frames count from 0 and change is overwritten each tick, so only tick r.frame is
        // checked; the earlier ticks bring the cycle there.
        for (int f = 0; f <= r.frame; ++f) {
            Vec2 before = puppetVelocity(e->puppet);
            e->grounded = r.grounded;
            e->update();
            change = puppetVelocity(e->puppet) - before;
        }
        EXPECT_NEAR(change.x, r.impulse.x, 1e-5f) << r.label;
        EXPECT_NEAR(change.y, r.impulse.y, 1e-5f) << r.label;
    }
}

// The shared generator's draws are part of the game's behaviour: only the Imo draws,
// once a tick while it stands on the ground without a lit fuse. (The last boss's
// summons use the C library's generator.)
TEST(EnemyRandom, OnlyAnImoAtRestOnTheGroundDraws) {
    struct Row {
        const char* type;
        bool grounded;
        int phase;
        int draws;  // over 120 ticks
    };
    const Row rows[] = {
        {"Mask", true, 0, 0},     {"Knight", true, 0, 0},      {"Naganeko", true, 0, 0}, {"Pot", true, 0, 0},
        {"Stump", true, 0, 0},    {"Clay", true, 0, 0},        {"Egg", true, 0, 0},      {"HornetBoss", true, 0, 0},
        {"Bubble", true, 0, 0},   {"SplitBubble", true, 0, 0}, {"Hornet", true, 0, 0},   {"Pinoko", true, 0, 0},
        {"LastBoss", true, 0, 0}, {"Imo", true, 0, 120},       {"Imo", false, 0, 0},     {"Imo", true, 1, 0},
    };
    for (const Row& r : rows) {
        ResetStage(X + 3, Y);
        std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy(r.type, X, Y));
        ASSERT_TRUE(e);
        e->phase = r.phase;
        GameRandomState = 100000;  // any state: a hop changes where the Imo is, not how often it draws
        int draws = 0;
        for (int f = 0; f < 120; ++f) {
            // Each tick is replayed: the state is wound back to before, then stepped with
            // GameRandom until it equals after, counting the steps. It ends at after, so the next
            // tick goes on from there.
            int32_t before = GameRandomState;
            e->grounded = r.grounded;
            e->update();
            int32_t after = GameRandomState;
            GameRandomState = before;
            int n = 0;
            // At most 10 steps are tried; a state that no whole number of draws reaches fails the
            // assertion below.
            while (GameRandomState != after && n < 10) {
                GameRandom();
                ++n;
            }
            ASSERT_EQ(GameRandomState, after) << r.type << ": the state moved in an unknown way";
            draws += n;
        }
        // Only the grounded Imo in phase 0 draws, once per tick, so 120 in 120 ticks; in the air
        // or in phase 1 it draws none.
        EXPECT_EQ(draws, r.draws) << r.type << (r.grounded ? " grounded" : " in the air") << " phase " << r.phase;
    }
}

// The impulses of the chasing types point the way the enemy faces, which is toward
// the player. (The knight turns only while charging, so it is not among them.)
TEST(EnemyChase, ChasersCloseInFromEitherSide) {
    const char* types[] = {"Bubble", "Hornet", "Naganeko", "Mask", "Stump", "Pot", "LastBoss"};
    for (const char* type : types)
        for (float side : {-1.0f, 1.0f}) {
            // The player stands 8 to one side; grounded is forced true for every type, flyers
            // included.
            ResetStage(X + 8 * side, Y);
            std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy(type, X, Y));
            // Measured from the centre as built, not reset to X as in the other tests.
            float start = e->centerX;
            for (int f = 0; f < 120; ++f) {
                e->grounded = true;
                e->update();
            }
            // Multiplying by side makes movement toward the player positive on either side; at
            // least 0.5 over 120 ticks is required.
            EXPECT_GT((e->centerX - start) * side, 0.5f) << type << " player on side " << side;
        }
}

// The fuse: lit by a hit, 100 ticks, a shiver pose for 5, limp for 80, then it bursts.
TEST(Imo, HitLightsTheFuseAndAnotherHitRelightsIt) {
    ResetStage(X + 5, Y);
    struct Row {
        std::vector<int> hitFrames;
        int burstFrame;
    };
    // A second hit at 50 (phase 2, 61 ticks left) returns it to phase 1, whose row
    // runs when the wait it was in runs out.
    const Row rows[] = {{{10}, 198}, {{10, 50}, 299}};
    for (const Row& r : rows) {
        std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy("Imo", X, Y, 1.0f, 1.0f, false));
        // Rows share the stage set up once above; only its messages are cleared for each row.
        stage.messages.clear();
        int burst = -1;
        for (int f = 0; f < 400 && burst < 0; ++f) {
            for (int h : r.hitFrames)
                if (f == h) {
                    e->takeHit(Vec2{0.01f, 0});
                    EXPECT_EQ(e->phase, 1);
                }
            e->grounded = true;
            e->update();
            if (f == 10) {
                EXPECT_EQ(e->phase, 2);
            }
            // burst is the first frame after whose update life is below 0, and the loop stops
            // there.
            if (e->life < 0) burst = f;
        }
        EXPECT_EQ(burst, r.burstFrame);
        // A burst leaves life at exactly -1 and kind 0 and sends no message, unlike the killing
        // hit in the next test.
        EXPECT_FLOAT_EQ(e->life, -1.0f);
        EXPECT_EQ(e->kind, 0);
        EXPECT_TRUE(stage.messages.empty());  // bursting is not a kill
    }
}

TEST(Imo, AHitThatKillsStillLightsTheFuse) {
    ResetStage(X + 5, Y);
    // Life 0.05 against a hit of 0.1: the hit both kills and lights the fuse, and the kill sends
    // one message.
    std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy("Imo", X, Y, 0.05f));
    stage.messages.clear();
    e->takeHit(Vec2{0.1f, 0});
    EXPECT_EQ(e->phase, 1);
    EXPECT_LT(e->life, 0);
    EXPECT_EQ(stage.messages.size(), 1u);
}

TEST(Knight, CounterCountsTo600AndWraps) {
    ResetStage(X + 5, Y);
    std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy("Knight", X, Y));
    e->counter = 598;
    // The counter reaches 600 and the next update gives 0, so it cycles through 601 values.
    const int expected[] = {599, 600, 0, 1};
    for (int want : expected) {
        e->update();
        EXPECT_EQ(e->counter, want);
    }
}

TEST(Egg, RestsLimpWhenItsCounterRunsOutOnTheGround) {
    ResetStage(X + 5, Y);
    std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy("Egg", X, Y, 1.0f, 1.0f, false));
    std::vector<int> restStarts, standUps;
    bool posed = true;
    for (int f = 0; f < 900; ++f) {
        e->grounded = true;
        e->update();
        bool now = (e->puppet.flags & Puppet::posed) != 0;
        // A fall of the posed flag marks the start of a rest, and the phase is 10 on that frame.
        if (posed && !now) {
            restStarts.push_back(f);
            EXPECT_EQ(e->phase, 10);
        }
        if (!posed && now) standUps.push_back(f);
        posed = now;
    }
    // Rests start at 301 and 802 with a stand-up at 501: limp for 200 updates, then posed for 301
    // before the next rest.
    EXPECT_EQ(restStarts, (std::vector<int>{301, 802}));
    EXPECT_EQ(standUps, (std::vector<int>{501}));
}

TEST(Stump, StartsOnlyWithinFourTimesItsScale) {
    struct Row {
        float scale, distance;
        bool starts;
    };
    // The reach is 4 × scale on either side: at scale 1, 3.9 and -3.9 start it and 4.1 does not;
    // at scale 2 the bound is 8.
    const Row rows[] = {{1, 3.9f, true}, {1, 4.1f, false}, {1, -3.9f, true}, {2, 7.9f, true}, {2, 8.1f, false}};
    for (const Row& r : rows) {
        // The player starts 50 away so the new stump stays in phase 0, then moves to the row's
        // distance from the stump's centre before the one update.
        StandIn& player = ResetStage(X + 50, Y);
        std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy("Stump", X, Y, 1.0f, r.scale));
        ASSERT_EQ(e->phase, 0);
        player.centerX = e->centerX + r.distance;
        e->update();
        EXPECT_EQ(e->phase, r.starts ? 1 : 0) << "scale " << r.scale << " distance " << r.distance;
    }
}

// The drop test reads the floor line's offset, so a pot just above the floor still drops.
TEST(Pot, DropsOnAPlayerBelowAndClimbsOtherwise) {
    // The pot hangs 3 rows above the fixture floor, and the player stands 1 row above it, 0.5 or
    // 10 to the side.
    float lowY = kFixtureFloor - 3;
    auto vy = [&](float playerDx) {
        ResetStage(X + playerDx, kFixtureFloor - 1);
        std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy("Pot", X, lowY, 1.0f, 1.0f, false));
        // The first update's change is ignored; the second one's change of vertical velocity is
        // compared.
        e->update();
        float before = puppetVelocity(e->puppet).y;
        e->update();
        return puppetVelocity(e->puppet).y - before;
    };
    float below = vy(0.5f), away = vy(10.0f);
    // 0.015 is the gap between the impulse rows' drop of 0.01 and creep of -0.005.
    EXPECT_NEAR(below - away, 0.015f, 0.002f);
    EXPECT_GT(below, 0);
    EXPECT_LT(away, 0);
}

TEST(Pinoko, TurnsOnlyNearTheEndsOfTheTunnel) {
    struct Row {
        float x;
        bool facingRight, turns;
    };
    // W is the last column: rows at 5 and W-5 lie near the two ends, 100 between them.
    float W = kFixtureColumns - 1;
    const Row rows[] = {{5, false, true},    {5, true, false},    {100, true, false},
                        {100, false, false}, {W - 5, true, true}, {W - 5, false, false}};
    for (const Row& r : rows) {
        ResetStage(X, Y);  // the player does not matter to it
        std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy("Pinoko", r.x, Y));
        // Flipped first when needed, so each row starts facing the way it names.
        if (((e->puppet.flags & Puppet::facing) != 0) != r.facingRight) flipPuppet(e->puppet);
        e->update();
        bool now = (e->puppet.flags & Puppet::facing) != 0;
        // Near the left end only a pinoko facing left turns, and near the right end only one
        // facing right; in the middle none turns.
        EXPECT_EQ(now != r.facingRight, r.turns) << "x " << r.x;
        EXPECT_GT(e->attackTimer, 0);  // always hard
    }
}

// Whatever the type, a dead enemy stops acting, leaves the contacts and fades out.
TEST(EnemyDeath, EveryTypeStopsActingAndFadesOut) {
    const char* types[] = {"Mask",       "Knight", "Naganeko", "Pot",         "Stump",  "Clay",   "Egg",
                           "HornetBoss", "Imo",    "Bubble",   "SplitBubble", "Hornet", "Pinoko", "LastBoss"};
    for (const char* type : types) {
        ResetStage(X + 3, Y);
        PuppetEnemy* e = MakeFixtureEnemy(type, X, Y);
        PushActor(e);
        // Life -0.5 kills it, and one update clears kind and the posed flag.
        e->life = -0.5f;
        e->update();
        EXPECT_EQ(e->kind, 0) << type;
        EXPECT_FALSE(e->puppet.flags & Puppet::posed) << type;
        size_t actors = stage.actors.size();
        int phase = e->phase, wait = e->waitTimer;
        int updates = 0;
        // Updates are counted until isAlive turns false, capped at 1000 so a type that never fades
        // cannot hang the test.
        while (e->isAlive() && updates < 1000) {
            e->update();
            ++updates;
        }
        EXPECT_GE(updates, 166) << type;
        EXPECT_LE(updates, 168) << type;
        EXPECT_EQ(e->phase, phase) << type;
        EXPECT_EQ(e->waitTimer, wait) << type;
        EXPECT_EQ(e->attackTimer, 0) << type;
        EXPECT_EQ(stage.actors.size(), actors) << type;
    }
}

TEST(RingStep, SlidesEachCornerTowardTheNextInTurn) {
    struct Row {
        float d;
        Vec2 expected[4];
    };
    // Side 10: corners (-5,-5), (-5,5), (5,5), (5,-5).
    float s = 1.0f / std::sqrt(101.0f);
    // With d = 1 the corners move one unit toward the next in order 0 to 3, so corner 3 heads for
    // corner 0's new spot (-5, -4) along (-10, 1)/√101. With d = -1 they move toward the previous
    // corner in order 3 to 0, so corner 0 heads for corner 3's new (5, -4) along (10, 1)/√101.
    const Row rows[] = {
        {1, {{-5, -4}, {-4, 5}, {5, 4}, {5 - 10 * s, -5 + s}}},
        {-1, {{-5 + 10 * s, -5 + s}, {-5, 4}, {4, 5}, {5, -4}}},
        {0, {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}},
    };
    for (const Row& r : rows) {
        RigidQuad q(10.0f);
        RingStep(q, r.d);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(q.corners[i].x, r.expected[i].x, 1e-5f) << "d " << r.d << " corner " << i;
            EXPECT_NEAR(q.corners[i].y, r.expected[i].y, 1e-5f) << "d " << r.d << " corner " << i;
            EXPECT_EQ(q.corners[i].oldX, RigidQuad(10.0f).corners[i].oldX);  // only current positions move
        }
    }
    RigidQuad collapsed(0.0f);  // coincident corners do not move (no division by zero)
    RingStep(collapsed, 0.5f);
    for (const VerletPoint& c : collapsed.corners) {
        EXPECT_EQ(c.x, 0.0f);
        EXPECT_EQ(c.y, 0.0f);
    }
}

}  // namespace
