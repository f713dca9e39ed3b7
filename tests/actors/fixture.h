// fixture.h -- the enemy tests' working directory of small puppets, the stage around a stand-in player, pose names.
#pragma once
#include "actors/actor.h"
#include "actors/puppet_enemy.h"
#include "scene.h"

#include <string>

// A player that only stands where the test puts it.
struct StandIn : Actor {
    StandIn() {
        kind = SIDE_PLAYER;
        mask = SIDE_ENEMY;
    }
};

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
