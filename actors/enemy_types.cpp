// enemy_types.cpp -- what each ordinary enemy does every tick: its poses, attacks and impulses.
#include "actors/enemy_types.h"
#include "actors/factory.h"

#include "actors/effects.h"
#include "world/terrain.h"
#include "world/words.h"

#include <cmath>

namespace {

// Row tests for the .when field of CycleRow. Each reads the grounded flag as it stands when the
// row is consulted, and Bubble pairs them so each of its phases has a ground row and an air row.
bool Grounded(CycleEnemy& e) { return e.grounded; }
bool Airborne(CycleEnemy& e) { return !e.grounded; }

// Player's horizontal distance within four times the enemy's scale.
bool PlayerNear(CycleEnemy& e) { return std::fabs(e.centerX - PlayerCentre(e).x) < 4.0f * e.puppet.scale; }

// The player is more than 3 units below.
bool PlayerWellBelow(CycleEnemy& e) { return e.centerY + 3.0f < PlayerCentre(e).y; }

// Stand and Collapse set and clear Puppet::posed, and this file reads that flag: Hornet::push
// discards every push while it is set, Pot::push keeps a tenth, and Egg and the Stump table clear
// it and later restore it around a limp spell.
void Stand(CycleEnemy& e) { e.puppet.flags |= Puppet::posed; }
void Collapse(CycleEnemy& e) { e.puppet.flags &= ~Puppet::posed; }

// Nudges a standing enemy that has come to rest so it never stalls against nothing.
void KeepDrifting(PuppetEnemy& e, float threshold) {
    // fabs makes the test ignore direction. With Pot's threshold of 0.1, a horizontal speed of
    // -0.05 still counts as stalled and gets the 0.001 lunge, while Mask, at 0.01, is nudged only
    // when nearly still.
    if (std::fabs(puppetVelocity(e.puppet).x) < threshold) Lunge(e, Vec2{0.001f, 0.0f});
}

}  // namespace

// --- Bubble ----------------------------------------------------------------

static const CycleRow kBubbleCycle[] = {
    {.first = 0, .when = Grounded, .pose = "data\\puppets\\bubble\\at0.pose", .attack = 10, .wait = 10, .next = 1},
    {.first = 1,
     .when = Grounded,
     .pose = "data\\puppets\\bubble\\at1.pose",
     .attack = 20,
     .wait = 10,
     .next = 0,
     .lunge = {0.2f, 0.1f}},
    {.first = 0, .when = Airborne, .pose = "data\\puppets\\bubble\\at0.pose", .attack = 10, .wait = 50, .next = 1},
    {.first = 1, .when = Airborne, .pose = "data\\puppets\\bubble\\at1.pose", .attack = 10, .wait = 50, .next = 0},
};

// Turning only on the ground keeps a floating Bubble's facing fixed. Its air rows also wait 50
// ticks against 10 on the ground, and they carry no lunge.
void Bubble::everyFrame() {
    if (grounded) faceTarget();
}

std::span<const CycleRow> Bubble::cycleTable() const { return kBubbleCycle; }

// The factory reads tables() through PoseFilesOf to list the poses this type loads. SplitBubble
// inherits it, so both kinds list the same bubble poses.
CycleTables Bubble::tables() { return OneTable<kBubbleCycle>(); }

// Serves both as the SplitBubble entry's brings list in the factory table, which makes
// TypesThatCanAppear add Bubble wherever SplitBubble is listed, and as the kind SpawnChild creates
// below, so the two always agree.
const char* const kSplitBubbleSheds[1] = {actor_name::Bubble};

void SplitBubble::update() {
    // Sheds only while alive: counterF is the best life seen, value the next mark.
    if (life >= 0) {
        // Trace from the factory's start of counterF 0 and value 0. At life 1 the best is recorded
        // and the mark set to 0.5. When life falls to 0.4 the mark is passed, so one half-scale
        // Bubble with life 0.2 appears at the centre with zero velocity, and the mark drops to
        // 0.2. A single blow from 1 to 0.1 sheds just one child.
        if (life > counterF) {
            counterF = life;
            value = 0.5f * life;
        }
        if (value > life) {
            SpawnChild(kSplitBubbleSheds[0], kind, mask, 0.5f * puppet.scale, Vec2{centerX, centerY}, Vec2{},
                       0.5f * std::fmax(life, 0.0f));
            // The mark restarts from half the current life, not half the old mark, so each shed
            // needs life to halve again from where it now stands.
            value = 0.5f * life;
        }
    }
    // Runs after the shedding check so the inherited per-tick behaviour still happens for the
    // parent.
    Bubble::update();
}

// --- Hornet ----------------------------------------------------------------

static void HornetBeat(CycleEnemy& e) {
    // Moves the hornet's height toward the player's: +0.01 on y while its centreY is less than the
    // player's, and -0.01 otherwise, including when they are level. It calls pushPuppet directly,
    // so the posed gate in Hornet::push does not apply.
    pushPuppet(e.puppet, Vec2{0.0f, e.centerY < PlayerCentre(e).y ? 0.01f : -0.01f});
}

// Two 10-tick rows alternate. Only the second carries a lunge of 0.08 and the HornetBeat hook.
static const CycleRow kHornetCycle[] = {
    {.first = 0, .pose = "data\\puppets\\hornet\\normal.pose", .attack = 10, .wait = 10, .next = 1},
    {.first = 1,
     .pose = "data\\puppets\\hornet\\n0.pose",
     .attack = 10,
     .wait = 10,
     .next = 0,
     .lunge = {0.08f, 0.0f},
     .then = HornetBeat},
};

// While posed, a push is dropped entirely rather than scaled; once the flag is clear it acts in
// full.
void Hornet::push(Vec2 v) {
    if (!(puppet.flags & Puppet::posed)) pushPuppet(puppet, v);
}

// Unlike Bubble and Mask, it turns toward the target in the air as well.
void Hornet::everyFrame() { faceTarget(); }

std::span<const CycleRow> Hornet::cycleTable() const { return kHornetCycle; }

CycleTables Hornet::tables() { return OneTable<kHornetCycle>(); }

// --- Naganeko --------------------------------------------------------------

static const CycleRow kNaganekoCycle[] = {
    {.first = 0, .pose = "data\\puppets\\naganeko\\normal.pose", .wait = 20, .next = 1},
    {.first = 1, .when = PlayerWellBelow, .pose = "data\\puppets\\naganeko\\at0.pose", .wait = 40, .next = 2},
    {.first = 1, .pose = "data\\puppets\\naganeko\\at2.pose", .wait = 40, .next = 3},
    {.first = 2, .pose = "data\\puppets\\naganeko\\at1.pose", .attack = 15, .wait = 15, .next = 0},
    {.first = 3,
     .pose = "data\\puppets\\naganeko\\at3.pose",
     .attack = 15,
     .wait = 15,
     .next = 0,
     .lunge = {0.1f, 0.0f}},
};

void Naganeko::everyFrame() { faceTarget(); }

// Phase 1 has two rows. The one tagged PlayerWellBelow (player's centreY more than 3 greater than
// its own) leads through phase 2 to at1 with no lunge. The untagged one leads through phase 3 to
// at3 and a 0.1 lunge. Both branches wait 40 ticks and then 15.
std::span<const CycleRow> Naganeko::cycleTable() const { return kNaganekoCycle; }

CycleTables Naganeko::tables() { return OneTable<kNaganekoCycle>(); }

// --- Pot -------------------------------------------------------------------

void Pot::push(Vec2 v) { pushPuppet(puppet, (puppet.flags & Puppet::posed) ? v * 0.1f : v); }

// The base collision handling runs first; only then does the 0.005 sideways lunge add motion along
// the ceiling.
void Pot::hitCeiling(int k, Terrain& terrain, int column, float depthIn) {
    PuppetEnemy::hitCeiling(k, terrain, column, depthIn);
    Lunge(*this, Vec2{0.005f, 0.0f});  // crawls along the roof
}

void Pot::everyFrame() {
    // Held at 40: it is set here on every tick and again in stepCycle's drop branch.
    attackTimer = 40;
    faceTarget();
    KeepDrifting(*this, 0.1f);
}

// The Pot never waits, so this runs every tick: drop on a player below, else cling upward.
void Pot::stepCycle() {
    TerrainLine L = FloorLine(ColumnOf(centerX));
    Vec2 P = PlayerCentre(*this);
    // Drop branch. The pot's centreY must exceed the floor line's d by more than 5, and the player
    // must be within 2×scale horizontally, half of PlayerNear's 4×. With scale 1, a player 1.5
    // away triggers it and one 2.5 away does not. When it fires, the upward push below is skipped
    // that tick.
    if (L.d + 5.0f < centerY && std::fabs(centerX - P.x) < 2.0f * puppet.scale) {
        pushPuppet(puppet, Vec2{0.0f, 0.01f});
        attackTimer = 40;
    } else if (centerY * L.b < 4.0f) {
        pushPuppet(puppet, Vec2{0.0f, -0.005f});
    }
}

// --- Mask ------------------------------------------------------------------

static const CycleRow kMaskCycle[] = {
    {.first = 0, .pose = "data\\puppets\\mask\\normal.pose", .wait = 20, .next = 1},
    {.first = 1, .pose = "data\\puppets\\mask\\w0.pose", .attack = 50, .wait = 60, .next = 2},
    {.first = 2,
     .when = Grounded,
     .pose = "data\\puppets\\mask\\w1.pose",
     .attack = 100,
     .wait = 40,
     .next = 0,
     .lunge = {0.1f, 0.05f}},
};

void Mask::everyFrame() {
    // Like Bubble, it turns only on the ground. Its jaw-lunge row (phase 2, attack 100, lunge 0.1
    // by 0.05) is also tagged Grounded.
    if (grounded) faceTarget();
    KeepDrifting(*this, 0.01f);
}

std::span<const CycleRow> Mask::cycleTable() const { return kMaskCycle; }

CycleTables Mask::tables() { return OneTable<kMaskCycle>(); }

// --- Pinoko ----------------------------------------------------------------

void Pinoko::push(Vec2 v) { pushPuppet(puppet, v * 0.4f); }

void Pinoko::everyFrame() {
    // W is the terrain's segment count, so the turn points lie 10 units from each end. With W 100,
    // a pinoko with the facing flag set flips past x 90, and one without it flips below x 10. The
    // left test takes precedence: on terrain narrower than 20, a pinoko below x 10 with the flag
    // set is left as it is.
    bool facingRight = (puppet.flags & Puppet::facing) != 0;
    float W = static_cast<float>(TerrainSegments());
    if (centerX < 10.0f && !facingRight)
        flipPuppet(puppet);
    else if (centerX >= 10.0f && centerX > W - 10.0f && facingRight)
        flipPuppet(puppet);
    // Held at 10 every tick. A 0.02 lunge on each grounded tick keeps it walking, and nothing here
    // reads the player.
    attackTimer = 10;
    if (grounded) Lunge(*this, Vec2{0.02f, 0.0f});
}

// --- Stump -----------------------------------------------------------------

static void SettleStump(CycleEnemy& e) { dampPuppet(e.puppet, Vec2{0.8f, 0.8f}); }

// Phase 0 holds until PlayerNear passes (horizontal gap under 4×scale). Phase 1 strikes with
// attack 100 and waits 1. Phase 2 collapses limp and waits 100. Phase 3 restores the pose. One row
// spanning phases 4 to 80 damps velocity by 0.8 on both axes, and phase 81 returns to 0.
static const CycleRow kStumpCycle[] = {
    {.first = 0, .when = PlayerNear, .pose = "data\\puppets\\stump\\a0.pose", .wait = 40, .next = 1},
    {.first = 1, .pose = "data\\puppets\\stump\\a1.pose", .attack = 100, .wait = 1, .next = 2},
    // It collapses while still alive and hard.
    {.first = 2, .wait = 100, .next = 3, .then = Collapse},
    {.first = 3, .pose = "data\\puppets\\stump\\normal.pose", .next = 4, .then = Stand},
    {.first = 4, .last = 80, .next = kNextPhase, .then = SettleStump},
    {.first = 81, .next = 0},
};

void Stump::push(Vec2 v) { pushPuppet(puppet, v * 0.4f); }

// Life exactly 0 still counts as alive; only a negative life fails. Clay, Egg, Imo and Knight use
// the same test.
bool Stump::aliveTest() { return life >= 0; }

void Stump::everyFrame() {
    faceTarget();
    // A 0.002 lunge on each grounded tick keeps it creeping at a tenth of Pinoko's 0.02.
    if (grounded) Lunge(*this, Vec2{0.002f, 0.0f});
}

std::span<const CycleRow> Stump::cycleTable() const { return kStumpCycle; }

CycleTables Stump::tables() { return OneTable<kStumpCycle>(); }

// --- Clay ------------------------------------------------------------------

static const CycleRow kClayCycle[] = {
    {.first = 0, .pose = "data\\puppets\\clay\\a0.pose", .wait = 30, .next = 1},
    {.first = 1, .pose = "data\\puppets\\clay\\a1.pose", .attack = 4, .wait = 2, .next = 2},
    {.first = 2, .pose = "data\\puppets\\clay\\a2.pose", .wait = 2, .next = 3},
    {.first = 3, .pose = "data\\puppets\\clay\\a1.pose", .wait = 2, .next = 4},
    {.first = 4, .pose = "data\\puppets\\clay\\normal.pose", .wait = 2, .next = 0},
};

void Clay::push(Vec2 v) { pushPuppet(puppet, v * 0.4f); }

bool Clay::aliveTest() { return life >= 0; }

void Clay::everyFrame() { faceTarget(); }

// The table holds a0 for 30 ticks, then four 2-tick rows (a1, a2, a1, normal): a 38-tick loop in
// which only the first a1 row carries an attack, of 4.
std::span<const CycleRow> Clay::cycleTable() const { return kClayCycle; }

CycleTables Clay::tables() { return OneTable<kClayCycle>(); }

// --- Egg -------------------------------------------------------------------

static void EggShout(CycleEnemy& e) {
    // The shout text appears at the egg's centre, sized to 0.4 of its puppet's scale.
    spawnPopText(GameWords().eggShout, Vec2{e.centerX, e.centerY}, 0.4f * e.puppet.scale, 0.5f, 0.5f, 0.5f);
}

// Rows 0 to 6 each wait 2 ticks with attack 4, and only row 0 shouts, so there is one shout per
// 14-tick roll. Phase 10 is reached only through everyFrame's rest; it has no pose and restores
// the posed flag as it hands back to phase 0.
static const CycleRow kEggCycle[] = {
    {.first = 0, .pose = "data\\puppets\\egg\\0.pose", .attack = 4, .wait = 2, .next = 1, .then = EggShout},
    {.first = 1, .pose = "data\\puppets\\egg\\1.pose", .attack = 4, .wait = 2, .next = 2},
    {.first = 2, .pose = "data\\puppets\\egg\\2.pose", .attack = 4, .wait = 2, .next = 3},
    {.first = 3, .pose = "data\\puppets\\egg\\3.pose", .attack = 4, .wait = 2, .next = 4},
    {.first = 4, .pose = "data\\puppets\\egg\\4.pose", .attack = 4, .wait = 2, .next = 5},
    {.first = 5, .pose = "data\\puppets\\egg\\5.pose", .attack = 4, .wait = 2, .next = 6},
    {.first = 6, .pose = "data\\puppets\\egg\\6.pose", .attack = 4, .wait = 2, .next = 0},
    {.first = 10, .next = 0, .then = Stand},  // the rest is over
};

bool Egg::aliveTest() { return life >= 0; }

void Egg::everyFrame() {
    faceTarget();
    // Trace from the factory's counter of 300: the test sees 300, 299 and so on, and first finds
    // it negative on tick 302, if the egg is grounded. An airborne egg keeps counting and rests on
    // its first grounded tick. A rest sets 500, and the decrement below leaves 499, so the next
    // rest comes 501 ticks later at the earliest, including the 200-tick limp wait.
    if (counter < 0 && grounded) {
        // Rest: lie limp for 200 ticks, then roll for another 500.
        puppet.flags &= ~Puppet::posed;
        phase = 10;
        waitTimer = 200;
        counter = 500;
    } else {
        // The pose frame rolls back by 0.15 on each tick except the one that starts a rest, limp
        // wait included.
        RingStep(puppet.poseFrame, -0.15f);
    }
    counter -= 1;
}

std::span<const CycleRow> Egg::cycleTable() const { return kEggCycle; }

CycleTables Egg::tables() { return OneTable<kEggCycle>(); }

// --- Imo -------------------------------------------------------------------

static void Burst(CycleEnemy& e) { e.life = -1.0f; }  // no kill message: it was its own doing

// The fuse runs from phase 1: wait 100, then 5 in the 0 pose, then 80 collapsed, then Burst, 185
// ticks in all. No row covers phase 0; that phase is the hopping in everyFrame.
static const CycleRow kImoCycle[] = {
    {.first = 1, .wait = 100, .next = 2},
    {.first = 2, .pose = "data\\puppets\\imo\\0.pose", .wait = 5, .next = 3},
    {.first = 3, .wait = 80, .next = 4, .then = Collapse},
    {.first = 4, .then = Burst},
};

void Imo::takeHit(Vec2 v) {
    // Only phase is reset, and before the base hit handling runs. A hit sends it back to phase 1
    // even from the collapsed phase 3; waitTimer is not touched here.
    phase = 1;  // any hit lights the fuse again
    PuppetEnemy::takeHit(v);
}

bool Imo::aliveTest() { return life >= 0; }

void Imo::everyFrame() {
    attackTimer = 10;
    if (grounded) faceTarget();
    if (phase == 2 && waitTimer % 4 == 0) flipPuppet(puppet);  // shivers while the fuse burns
    if (phase == 0 && grounded) {
        // On about one grounded tick in ten it hops: 0.025 sideways times the facing sign, -0.2 on
        // y, and a pose roll of 0.25 the same way. This happens only in phase 0, so once the fuse
        // is lit the hopping stops.
        if (0.1f > random01()) {
            float f = FacingSign(puppet);
            pushPuppet(puppet, Vec2{0.025f * f, -0.2f});
            RingStep(puppet.poseFrame, 0.25f * f);
        }
    }
}

std::span<const CycleRow> Imo::cycleTable() const { return kImoCycle; }

CycleTables Imo::tables() { return OneTable<kImoCycle>(); }

// --- Knight ----------------------------------------------------------------

static void KnightStride(CycleEnemy& e) { e.move(Vec2{0.003f * FacingSign(e.puppet), 0.0f}); }

// Leaps 0.023 forward and -0.15 on y, then strides too, so the forward move totals 0.026 times the
// facing sign.
static void KnightLeap(CycleEnemy& e) {
    e.move(Vec2{0.023f * FacingSign(e.puppet), -0.15f});
    KnightStride(e);
}

// Phase 1 has a Grounded row that leaps with attack 50 and waits 50, and otherwise a stride row.
// The last row spans kLowestPhase to INT32_MAX with next 0, so it also takes phases 2 and 3, which
// the walk table uses and this table has no other row for.
static const CycleRow kKnightCharge[] = {
    {.first = 0, .pose = "data\\puppets\\knight\\n0.pose", .wait = 20, .next = 1},
    {.first = 1,
     .when = Grounded,
     .pose = "data\\puppets\\knight\\a3.pose",
     .attack = 50,
     .wait = 50,
     .then = KnightLeap},
    {.first = 1, .then = KnightStride},
    {.first = kLowestPhase, .last = INT32_MAX, .next = 0},
};

// Four 4-tick poses, with a2 shared between the two steps: a 16-tick stride loop.
static const CycleRow kKnightWalk[] = {
    {.first = 0, .pose = "data\\puppets\\knight\\a0.pose", .wait = 4, .next = 1},
    {.first = 1, .pose = "data\\puppets\\knight\\a2.pose", .wait = 4, .next = 2},
    {.first = 2, .pose = "data\\puppets\\knight\\a1.pose", .wait = 4, .next = 3},
    {.first = 3, .pose = "data\\puppets\\knight\\a2.pose", .wait = 4, .next = 0},
};

// Walking and charging each last 300 ticks of the 600-tick counter.
constexpr int32_t kKnightHalf = 300;
constexpr int32_t kKnightPeriod = 600;

CycleTables Knight::tables() {
    // Walk comes first and charge second, in a static array so the returned spans stay valid.
    // PoseFilesOf therefore lists the walk poses first.
    static const std::span<const CycleRow> all[] = {kKnightWalk, kKnightCharge};
    return all;
}

bool Knight::aliveTest() { return life >= 0; }

void Knight::everyFrame() {
    // Faces the target only while counter exceeds 300, though stepCycle charges from 300, and the
    // walk does not turn it here. Counter climbs to 601 and wraps to 0, so after this method it
    // holds 0 to 600, a 601-tick round.
    if (counter > kKnightHalf) faceTarget();
    counter += 1;
    if (counter > kKnightPeriod) counter = 0;
}

void Knight::stepCycle() {
    // The charge sets attackTimer to 20 and the walk to 10. The walk's own move is 0.03 per
    // grounded tick, ten times the charge stride's 0.003.
    if (counter >= kKnightHalf) {
        attackTimer = 20;
        RunCycle(*this, kKnightCharge);
    } else {
        if (grounded) move(Vec2{0.03f * FacingSign(puppet), 0.0f});
        attackTimer = 10;
        RunCycle(*this, kKnightWalk);
    }
}
