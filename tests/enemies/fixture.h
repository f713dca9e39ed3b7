// fixture.h -- small puppets, a flat tunnel and a stand-in player for the enemy tests.
#pragma once
#include "actors/actor.h"
#include "actors/puppet_enemy.h"

#include <string>

// A player that only stands where the test puts it.
struct StandIn : Actor {
    StandIn() {
        kind = SIDE_PLAYER;
        mask = SIDE_ENEMY;
    }
};

// The flat tunnel of every test: 200 columns, ceiling near row 10, floor near row 50.
constexpr int FIXTURE_COLUMNS = 200;
constexpr float FIXTURE_CEILING = 10.0f;
constexpr float FIXTURE_FLOOR = 50.0f;
// Parts of the last boss's fixture (its mouth is part 14); every other puppet has 3.
constexpr int FIXTURE_BOSS_PARTS = 15;

// Builds the fixture puppets in a fresh temporary directory (once per process) and
// makes it the working directory; the pose cache is keyed by path, so it stays.
void UseFixtureData();
// A fresh stage: fixture tunnel, no actors, a stand-in player at (x, y) as actors[0].
StandIn& ResetStage(float playerX, float playerY);
// Makes an enemy as the spawner does (kind, mask, size, place, life, and one
// update unless told not to), without adding it to the stage.
PuppetEnemy* MakeFixtureEnemy(const char* type, float x, float y, float life = 1.0f, float scale = 1.0f,
                              bool firstUpdate = true);
// The base name of the pose file the puppet holds ("at0" for ...\at0.pose), "?" if none.
std::string PoseName(const Puppet& puppet);
