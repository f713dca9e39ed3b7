// puppet_enemy.h -- the enemy base: an actor whose body is a puppet, with hits given and taken.
#pragma once
#include <cstdint>
#include <vector>
#include "actors/actor.h"
#include "puppet/puppet.h"

// 0.006 per tick: a dead enemy fades out in 167 ticks.
constexpr float FADE_RATE = 0.006f;

// The puppet bound a HitCircle follows.
struct CircleRef {
    int32_t part = 0;
    int32_t bound = 0;
};

class PuppetEnemy : public Actor {
public:
    Puppet puppet;                     // body, pose and drawing
    std::vector<CircleRef> circleMap;  // same order as circles
    float opacity = 1.0f;              // drawing alpha; falls by FADE_RATE once dead
    bool grounded = false;             // a circle met the floor in this tick's contact pass
    int32_t attackTimer = 0;           // while above 0, bounds of kind 1 are hard
    int32_t hurtFlag = 0;              // 1 after a hit until the next update
    int32_t phase = 0;                 // step of the type's behaviour cycle
    int32_t waitTimer = 0;             // ticks before the next phase step
    int32_t counter = 0;               // per type (Knight, Egg)
    float counterF = 0;                // per type, the float counter (SplitBubble)
    float value = 0;                   // per type
    const char* typeName = "";         // the factory name it was made under

    // Loads the model and the first pose, stands the puppet up and builds the
    // circles; the factory calls it right after constructing the enemy.
    void loadBody(const char* modelFile, const char* poseFile);
    // Mirrors the puppet when it does not face the stage's player.
    void faceTarget();
    // Base update: the last step of every type's update.
    void update() override;
    void draw() override;
    void push(Vec2 v) override;
    void move(Vec2 v) override;
    void hitWall(int k, const TerrainLine* line, float depth) override;
    void hitFloor(int k, Terrain& terrain, int column, float depth) override;
    void hitCeiling(int k, Terrain& terrain, int column, float depth) override;
    void touch(int k, Actor& other, int l) override;
    void landedHit(Vec2 v) override;
    void takeHit(Vec2 v) override;
    void placeAt(Vec2 p) override;
    void setSize(float s) override;
    bool isAlive() override;
    bool isGuarded() override;
    void refreshCircles() override;
};
