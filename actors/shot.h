// shot.h -- the cat's projectile: a hard point that digs the terrain, bursts on soft circles and bounces off hard ones.
#pragma once
#include "actors/actor.h"

struct Shot : Actor {
    float x = 0, y = 0;
    float px = 0, py = 0;   // previous position; velocity is implicit
    float liveness = 1.0f;  // alive while above 0, -1 once it struck something
    float shotSize = 0.5f;  // half the drawn square's side, twice the circle radius

    Shot();  // one hard circle of radius 0.5 at the origin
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
    void refreshCircles() override;
};
