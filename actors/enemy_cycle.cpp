// enemy_cycle.cpp -- the common enemy frame, the cycle-table stepper and the small motions every behaviour shares.
#include "actors/enemy_cycle.h"

#include "actors/factory.h"
#include "world/world.h"

#include <cmath>

// Rows are tried in table order and the first match runs. For example, phase 3 matches a row with
// first 1 and last 4. A `when` that returns false falls through to later rows.
bool RunCycle(CycleEnemy& e, std::span<const CycleRow> rows) {
    for (const CycleRow& row : rows) {
        int32_t last = row.last == kKeep ? row.first : row.last;
        if (e.phase < row.first || e.phase > last) continue;
        if (row.when && !row.when(e)) continue;
        if (row.pose) loadPose(e.puppet, row.pose);
        if (row.attack != kKeep) e.attackTimer = row.attack;
        if (row.wait != kKeep) e.waitTimer = row.wait;
        // kNextPhase adds one, kKeep leaves the phase, and any other value sets it.
        if (row.next == kNextPhase)
            e.phase += 1;
        else if (row.next != kKeep)
            e.phase = row.next;
        if (row.lunge.x != 0 || row.lunge.y != 0) Lunge(e, row.lunge);
        if (row.then) row.then(e);
        return true;
    }
    return false;
}

// A dead enemy fades by FADE_RATE, skips everyFrame and the cycle, and still gets the base update.
void CycleEnemy::update() {
    if (!aliveTest()) {
        opacity -= FADE_RATE;
        PuppetEnemy::update();
        return;
    }
    everyFrame();
    // The cycle steps only when waitTimer is already 0: a row setting wait 80 counts down 80
    // ticks, and the next row runs on the 81st.
    if (waitTimer > 0)
        --waitTimer;
    else
        stepCycle();
    PuppetEnemy::update();
}

bool CycleEnemy::aliveTest() { return (puppet.flags & Puppet::posed) != 0; }

void CycleEnemy::stepCycle() { RunCycle(*this, cycleTable()); }

float FacingSign(const Puppet& puppet) { return (puppet.flags & Puppet::facing) ? 1.0f : -1.0f; }

Vec2 PlayerCentre(const Actor& self) {
    // Starts from the enemy's own centre, which stays when the stage has no player.
    Vec2 at{self.centerX, self.centerY};
    WorldPlayerCentre(at);
    return at;
}

// Only x is mirrored by facing; y passes through unchanged.
void Lunge(PuppetEnemy& e, Vec2 v) { pushPuppet(e.puppet, Vec2{FacingSign(e.puppet) * v.x, v.y}); }

// Moves `from` the distance d toward `to`; coincident points stay put.
static void Toward(VerletPoint& from, const VerletPoint& to, float d) {
    Vec2 u = Normalize(Vec2{to.x - from.x, to.y - from.y});
    from.x += u.x * d;
    from.y += u.y * d;
}

// Each corner heads for a neighbour that may already have moved this call.
void RingStep(RigidQuad& frame, float d) {
    auto& c = frame.corners;
    if (d >= 0) {
        Toward(c[0], c[1], d);
        Toward(c[1], c[2], d);
        Toward(c[2], c[3], d);
        Toward(c[3], c[0], d);
    } else {
        Toward(c[3], c[2], -d);
        Toward(c[2], c[1], -d);
        Toward(c[1], c[0], -d);
        Toward(c[0], c[3], -d);
    }
}

PuppetEnemy* SpawnChild(const char* type, int32_t kind, int32_t mask, float scale, Vec2 at, Vec2 nudge, float life) {
    Actor* child =
        EnterLevel(CreateActor(type),
                   {.kind = kind, .mask = mask, .size = scale, .at = at, .move = nudge, .life = life, .update = true});
    // The result is nullptr when the created actor is not a PuppetEnemy.
    return dynamic_cast<PuppetEnemy*>(child);
}
