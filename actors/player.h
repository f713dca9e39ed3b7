// player.h -- the soft cat with two cannons that moves only by the recoil of its shots.
#pragma once
#include "actors/actor.h"

struct PlayerCat : Actor {
    SoftBody cat{1.15f, 0.75f, -0.1f, 0.0f};  // pivot (point 4) is the cat's position
    SoftBody mainCannon{0.8f, 0.4f, -0.05f, 0.05f};
    SoftBody rapidCannon{0.4f, 0.2f, 0.05f, -0.05f};
    float mainCooldown = -1.0f;  // fires while below 0; 0.02 per tick, 1.0 lasts 50 ticks
    float rapidCooldown = -1.0f;
    float overheat = -1.0f;  // rapid cannon locked while not below 0
    float heat = 0;          // rapid-fire heat, 0.1 off per tick
    int32_t guardTimer = 0;  // ticks of invulnerability left

    PlayerCat();  // one soft circle of radius 0.5 at the cat's pivot
    void update() override;
    void draw() override;
    void push(Vec2 v) override;
    void move(Vec2 v) override;
    void touch(int k, Actor& other, int l) override;
    void takeHit(Vec2 v) override;
    void placeAt(Vec2 p) override;
    bool isAlive() override;
    bool isGuarded() override;
    void refreshCircles() override;
};
