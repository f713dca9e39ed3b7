// bots.h -- players of human skill for the simulator: they see late, aim roughly and move the mouse at a hand's pace.
#pragma once
#include "autopilot.h"

#include <cstdint>
#include <deque>
#include <vector>

// The bots' own generator (SplitMix64), seeded from the command line, so a bot's play
// depends on its seed alone: never on the game's GameRandom nor the C library's rand().
class BotRandom {
public:
    explicit BotRandom(uint64_t seed = 1) : state_(seed) {}
    uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Normal with mean 0 and standard deviation 1 (Box-Muller, one value per call).
    double normal();

private:
    uint64_t state_;
};

// The limits of a player's eyes and hands.
struct BotSkill {
    int lagTicks;          // acts on the stage as it was this many ticks ago
    float aimErrorDeg;     // standard deviation of the aim's error, in degrees
    float mouseStep;       // the most pixels the cursor moves in one tick
    int pressesPerSecond;  // the most button-down edges in any 50 ticks
    bool rapidCannon;      // uses the right button at all
};
// Someone who has played a while: a quarter of a second late, six degrees off, four clicks a second.
constexpr BotSkill kCasualSkill{12, 6.0f, 40.0f, 4, true};
// A beginner: slower eyes and hands, twice the error, and only the main cannon.
constexpr BotSkill kNoviceSkill{20, 12.0f, 25.0f, 2, false};

// What a bot saw of the stage after one tick.
struct BotView {
    int state = 0, level = 0, area = 0, areaType = 0;
    float zoom = 40;  // pixels per world unit on screen
    bool haveCat = false;
    Vec2 cat, catVelocity;
    std::vector<Vec2> enemies;  // enemy centres, nearest to the cat first
};

// What a bot remembers between ticks.
struct Bot {
    Bot(const BotSkill& s, uint64_t seed) : skill(s), random(seed) {}
    BotSkill skill;
    BotRandom random;
    std::deque<BotView> seen;  // the latest view last; lagTicks + 1 of them at most
    AutopilotMouse mouse;      // the sample last sent
    int sinceEdge = 1 << 20;   // ticks since a button last went down
    int leftHeld = 0;          // ticks the left button has been down
    int mainWait = 0;          // ticks until the main cannon has surely reloaded
    float aimError = 0;        // radians: the error of the aim in hand...
    int aimAge = 1 << 20;      // ...and the ticks since it was drawn
    bool engaged = false;      // aiming at an enemy (rather than travelling) last tick
    Vec2 target;               // the enemy centre aimed at last tick
};

// The mouse for the coming tick, decided from what the bot saw lagTicks ago: the same
// choices as the autopilot (shoot what is near, otherwise fire away from the way on,
// click through the closing lines), made with a late view, an aim at the enemy's centre
// that ignores the shot's drop, an error drawn from the bot's generator, a cursor that
// moves at most mouseStep and presses spaced to pressesPerSecond.
AutopilotMouse BotStep(Bot& bot);
