// autopilot.h -- a scripted player for the simulator: reads the stage and answers with the next mouse sample.
#pragma once
#include "shell/vec2.h"

#include <cstdint>
#include <vector>

struct Terrain;  // stage/terrain.h

// How the autopilot chooses its targets and paces its fire; the bots share it, so
// that they make the same choices.
namespace pilot {
constexpr int kCandidates = 4;         // how many of the nearest enemies are tried as targets
constexpr float kEngageRange = 16.0f;  // on the way to the exit, enemies nearer than this are shot at...
constexpr float kAheadRange = 6.0f;    // ...but those ahead only this near: the recoil would push the cat back
constexpr float kCloseRange = 7.0f;    // so near that the heavy cannon joins in on the way
constexpr float kCruise = 0.25f;       // a hunting cat already this fast toward its spot holds its fire
constexpr int kMainReload = 52;        // ticks from one heavy shot until the next is sure
}  // namespace pilot

// One mouse sample in window pixels; buttons bit 0 is the left button, bit 1 the right.
struct AutopilotMouse {
    float x = 320, y = 240;
    uint32_t buttons = 0;
};

// What the pilot remembers between ticks. It has no randomness of its own, so the
// same stage always gets the same answers.
struct Autopilot {
    int level = 0, area = 0;  // the area the memory below belongs to
    bool leftDown = false;    // the left button as last sent
    int mainWait = 0;         // ticks until the main cannon has surely reloaded
    Vec2 cat;                 // the cat's position last tick
    bool haveCat = false;
    std::vector<Vec2> enemies;  // enemy centres last tick, to tell how they move
};

// The mouse for the coming tick, decided from the stage as it stands after the
// last tick: aims at the nearest enemy it can hurt and fires, otherwise fires away
// from where it wants to go, and clicks through the closing lines once the level
// has ended.
AutopilotMouse AutopilotStep(Autopilot& pilot);

// The pilot's sense of the way, shared with the bots of human skill (bots.h).
// The push that carries a cat at `at` toward the area's exit; fire the other way.
Vec2 AutopilotTravelPush(Vec2 at, const Terrain& t);
// The push that carries a cat at `at` to a spot level with, and beside, an enemy's point.
Vec2 AutopilotHuntPush(Vec2 at, Vec2 enemyPoint, const Terrain& t);
// True while the straight line from a to b runs through the open tunnel.
bool AutopilotSees(Vec2 a, Vec2 b, const Terrain& t);
