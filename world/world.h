// world.h -- the narrow view of the running level that actors are given; the stage fills it in.
#pragma once
#include <string>
#include "shell/vec2.h"

struct Actor;  // actors/actor.h: the view only passes actors along

// What actors may ask of the level they live in, beside the terrain. The stage
// installs its own calls; without them nobody is about and nothing is kept.
struct WorldHooks {
    bool (*playerCentre)(Vec2& at) = nullptr;             // false when there is no player
    int (*countEnemies)() = nullptr;                      // actors on the enemy side
    void (*pushActor)(Actor* actor) = nullptr;            // the level owns it from then on
    void (*queueMessage)(std::u16string text) = nullptr;  // a line for the message window
    void (*kickShake)(float amount) = nullptr;            // the screen shake's previous value
};
void SetWorldHooks(const WorldHooks& hooks);

// The player's centre into `at`; false (at unchanged) when the level has none.
bool WorldPlayerCentre(Vec2& at);
// How many actors of the enemy side the level holds; 0 without a level.
int WorldEnemyCount();
// Hands a new actor to the level, which owns it from then on; false without a
// level, and the caller still owns it.
bool WorldPushActor(Actor* actor);
// Queues a line in the level's message window.
void WorldQueueMessage(std::u16string text);
// Sets the shake of the previous tick, which sets the screen shaking.
void WorldKickShake(float amount);
