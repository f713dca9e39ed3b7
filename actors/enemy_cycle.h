// enemy_cycle.h -- the shared frame of every enemy behaviour: alive test, every-frame steps, a table-driven phase cycle.
#pragma once
#include <climits>
#include <cstdint>
#include <span>
#include "actors/puppet_enemy.h"

class CycleEnemy;

// Marks a row field that leaves the enemy's value as it is.
constexpr int32_t kKeep = INT32_MIN;
// As a row's next phase: the current phase plus one.
constexpr int32_t kNextPhase = INT32_MIN + 1;
// With last = INT32_MAX: a row that serves every phase the rows before it did not.
constexpr int32_t kLowestPhase = INT32_MIN + 2;

// One row of a behaviour cycle: what the enemy does when its wait has run out
// in one of the phases first ... last. The actions run in field order: pose,
// attack, wait, next phase, lunge, then. A row whose `when` says no is passed
// over, so two rows of one phase make a branch.
struct CycleRow {
    int32_t first = 0;
    int32_t last = kKeep;                 // kKeep: the same as first
    bool (*when)(CycleEnemy&) = nullptr;  // nullptr: always
    const char* pose = nullptr;           // pose file to load, nullptr for none
    int32_t attack = kKeep;               // attackTimer
    int32_t wait = kKeep;                 // waitTimer
    int32_t next = kKeep;                 // phase
    Vec2 lunge{};                         // pushPuppet (f * x, y) unless zero
    void (*then)(CycleEnemy&) = nullptr;  // anything else the row does, last
};

// Runs the first row that serves the enemy's phase; false when none does.
bool RunCycle(CycleEnemy& enemy, std::span<const CycleRow> rows);

// Every cycle table a behaviour runs.
using CycleTables = std::span<const std::span<const CycleRow>>;
// The tables() of a behaviour that runs the one table Rows.
template <const auto& Rows>
CycleTables OneTable() {
    static const std::span<const CycleRow> all[] = {Rows};
    return all;
}

// An enemy whose update is the common frame: alive test (else fade), the
// type's every-frame steps, one phase step, the base update.
class CycleEnemy : public PuppetEnemy {
public:
    void update() override;
    // Every table the type's cycle runs (none here); the factory lists the poses they load.
    static CycleTables tables() { return {}; }

protected:
    // Default: the puppet stands (posed).
    virtual bool aliveTest();
    virtual void everyFrame() {}
    // Runs when waitTimer is 0; default: RunCycle over cycleTable().
    virtual void stepCycle();
    virtual std::span<const CycleRow> cycleTable() const { return {}; }
};

// +1 when the puppet faces +x, else -1.
float FacingSign(const Puppet& puppet);
// The player's centre, or the enemy's own when the stage has no player.
Vec2 PlayerCentre(const Actor& self);
// pushPuppet (f * x, y): an impulse in the direction the enemy faces.
void Lunge(PuppetEnemy& enemy, Vec2 v);
// Slides each poseFrame corner the distance |d| toward the next one around the
// square (index order for d >= 0, reverse order for d < 0); rolls the figure.
void RingStep(RigidQuad& frame, float d);
// Makes an enemy of `type` as a child of another: kind and mask, setSize, placeAt,
// move, life, one update, into the level. Returns it, or nullptr for an unknown type.
PuppetEnemy* SpawnChild(const char* type, int32_t kind, int32_t mask, float scale, Vec2 at, Vec2 nudge, float life);
