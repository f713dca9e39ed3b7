// boss_types.cpp -- the hornet queen's circling drag and the last boss's walk and summons.
#include "actors/boss_types.h"

#include "actors/factory.h"
#include "world/random.h"
#include "world/world.h"

#include <cmath>

// --- HornetBoss ------------------------------------------------------------

// No gravity while she lives; once dead she falls like any enemy.
void HornetBoss::push(Vec2 v) {
    if (life < 0) pushPuppet(puppet, v);
}

bool HornetBoss::aliveTest() { return life >= 0; }

void HornetBoss::everyFrame() {
    value += 0.01f;
    attackTimer = 10;
    float s = puppet.scale;
    float h = centerX < PlayerCentre(*this).x ? 0.1f : -0.1f;
    Vec2 v{0.1f * s * std::cos(value) + h, 0.1f * s * std::sin(value) - 0.01f};
    // Only her head is dragged; the rest follows through the links.
    if (!puppet.parts.empty()) pushPart(puppet.parts[0], v);
}

// --- LastBoss --------------------------------------------------------------

void LastBoss::push(Vec2 v) {
    if (!(puppet.flags & Puppet::posed)) pushPuppet(puppet, v);
}

void LastBoss::everyFrame() {
    faceTarget();
    if (std::fabs(centerX - PlayerCentre(*this).x) > 5.0f) Lunge(*this, Vec2{0.1f, -0.01f});
}

static void SummonIfRoom(CycleEnemy& e) {
    if (WorldEnemyCount() < kLastBossCrowd) SummonFromBoss(static_cast<LastBoss&>(e));
}

static const CycleRow kLastBossCycle[] = {
    {.first = 0, .pose = "data\\puppets\\lastboss\\normal.pose", .wait = 80, .next = 1},
    {.first = 1, .pose = "data\\puppets\\lastboss\\a0.pose", .attack = 10, .wait = 10, .next = 0, .then = SummonIfRoom},
};

std::span<const CycleRow> LastBoss::cycleTable() const { return kLastBossCycle; }

CycleTables LastBoss::tables() { return OneTable<kLastBossCycle>(); }

// The eight kinds of summons, picked by a draw of SummonRandom mod 8.
const char* const kLastBossSummons[8] = {actor_name::Hornet, actor_name::Pot,   actor_name::HornetBoss,
                                         actor_name::Pinoko, actor_name::Clay,  actor_name::Mask,
                                         actor_name::Egg,    actor_name::Bubble};

void SummonFromBoss(LastBoss& boss) {
    // The shared generator stays untouched: summons have one of their own, which
    // no library in the process can draw from between two ticks.
    int r = NextAdditiveRandom(SummonRandom);
    Vec2 mouth{boss.centerX, boss.centerY};
    const auto& parts = boss.puppet.parts;
    // A model without the mouth part (or its joint) summons from the boss's centre.
    if (parts.size() > static_cast<size_t>(kLastBossMouthPart) && !parts[kLastBossMouthPart].joints.empty()) {
        const VerletPoint& j = parts[kLastBossMouthPart].joints[0];
        mouth = Vec2{j.x, j.y};
    }
    SpawnChild(kLastBossSummons[r % 8], SIDE_ENEMY, kEnemyMask, 0.2f * boss.puppet.scale, mouth,
               Vec2{0.1f * FacingSign(boss.puppet), 0.0f}, 0.2f);
}
