// enemy_types.h -- the twelve ordinary enemy behaviours the factory builds.
#pragma once
#include "actors/enemy_cycle.h"

// Lunges along the floor in two poses; floats slowly in the air.
class Bubble : public CycleEnemy {
public:
    static CycleTables tables();

protected:
    void everyFrame() override;
    std::span<const CycleRow> cycleTable() const override;
};

// A Bubble that sheds a half-size Bubble each time its life halves.
// counterF: the highest life seen; value: the life below which it sheds next.
class SplitBubble : public Bubble {
public:
    void update() override;
};
// The one kind a SplitBubble sheds.
extern const char* const kSplitBubbleSheds[1];

// Flies at the player, stinger first; gravity does not reach it while alive.
class Hornet : public CycleEnemy {
public:
    static CycleTables tables();
    void push(Vec2 v) override;

protected:
    void everyFrame() override;
    std::span<const CycleRow> cycleTable() const override;
};

// Swipes down at a player below, or lunges sideways.
class Naganeko : public CycleEnemy {
public:
    static CycleTables tables();

protected:
    void everyFrame() override;
    std::span<const CycleRow> cycleTable() const override;
};

// Crawls along the ceiling and drops on a player passing below.
class Pot : public CycleEnemy {
public:
    void push(Vec2 v) override;
    void hitCeiling(int k, Terrain& terrain, int column, float depth) override;

protected:
    void everyFrame() override;
    void stepCycle() override;
};

// Winds up, then lunges jaw first.
class Mask : public CycleEnemy {
public:
    static CycleTables tables();

protected:
    void everyFrame() override;
    std::span<const CycleRow> cycleTable() const override;
};

// Walks from wall to wall, always hard, ignoring the player.
class Pinoko : public CycleEnemy {
public:
    void push(Vec2 v) override;

protected:
    void everyFrame() override;
};

// Creeps close, rears up, slams down limp and gets up again.
class Stump : public CycleEnemy {
public:
    static CycleTables tables();
    void push(Vec2 v) override;

protected:
    bool aliveTest() override;
    void everyFrame() override;
    std::span<const CycleRow> cycleTable() const override;
};

// A quick one-two punch.
class Clay : public CycleEnemy {
public:
    static CycleTables tables();
    void push(Vec2 v) override;

protected:
    bool aliveTest() override;
    void everyFrame() override;
    std::span<const CycleRow> cycleTable() const override;
};

// Rolls through seven poses shouting, rests limp, rolls on. counter: ticks to the next rest.
class Egg : public CycleEnemy {
public:
    static CycleTables tables();

protected:
    bool aliveTest() override;
    void everyFrame() override;
    std::span<const CycleRow> cycleTable() const override;
};

// Hops about; a hit lights its fuse, it shivers and bursts.
class Imo : public CycleEnemy {
public:
    static CycleTables tables();
    void takeHit(Vec2 v) override;

protected:
    bool aliveTest() override;
    void everyFrame() override;
    std::span<const CycleRow> cycleTable() const override;
};

// Walks for 300 ticks, charges and leaps for 300. counter: 0 ... 600.
class Knight : public CycleEnemy {
public:
    static CycleTables tables();

protected:
    bool aliveTest() override;
    void everyFrame() override;
    void stepCycle() override;
};
