// boss_types.h -- the two bosses: the hornet queen dragged in circles, and the last boss that summons.
#pragma once
#include "actors/enemy_cycle.h"

// Hangs limp from part 0, which is dragged round a circle drifting toward the
// player. value: the course angle in radians.
class HornetBoss : public CycleEnemy {
public:
    void push(Vec2 v) override;

protected:
    bool aliveTest() override;
    void everyFrame() override;
};

// Closes in on the player and spits small enemies out of part 14 while fewer
// than 20 enemies are about.
class LastBoss : public CycleEnemy {
public:
    static CycleTables tables();
    void push(Vec2 v) override;

protected:
    void everyFrame() override;
    std::span<const CycleRow> cycleTable() const override;
};

// Most enemies counted at once for the last boss to summon more.
constexpr int kLastBossCrowd = 20;
// The part the summons come out of.
constexpr int kLastBossMouthPart = 14;
// The eight kinds of summons, picked by a draw of SummonRandom mod 8.
extern const char* const kLastBossSummons[8];
// Summons one enemy (a draw of SummonRandom mod 8 picks its type) from the boss's mouth.
void SummonFromBoss(LastBoss& boss);
