// actor.h -- the game-object family: the common record and its virtual operations, and soft bodies.
#pragma once
#include <cstdint>
#include <vector>
#include "puppet/puppet.h"
#include "shell/vec2.h"
#include "world/random.h"

struct Terrain;      // world/terrain.h
struct TerrainLine;  // world/terrain.h

// Side bits: kind says what an actor is, mask what it reacts to.
constexpr int32_t SIDE_PLAYER = 4;  // the cat and its shots
constexpr int32_t SIDE_ENEMY = 8;
// What enemies react to: the cat's side, and the lowest bit, which no actor's kind carries.
constexpr int32_t kEnemyMask = SIDE_PLAYER | 1;

struct HitCircle {
    float x = 0, y = 0;
    float radius = 0;
    float vx = 0, vy = 0;  // position minus previous position of the point it follows
    int32_t hard = 0;      // 0 soft (is hurt), 1 hard (hurts), other values only push
};

// Every live game object. Root operations do nothing; concrete classes override a few.
struct Actor {
    int32_t kind = 0;  // own side bits; 0 takes the actor out of contacts
    int32_t mask = 0;  // side bits of the actors it reacts to
    float centerX = 0, centerY = 0;
    float size = 0;
    std::vector<HitCircle> circles;  // fixed order: an index names a circle
    float depth = -1.0f;             // z it draws at
    float life = 1.0f;

    Actor() = default;
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;
    // destroy
    virtual ~Actor() = default;
    // The circle vector (the field above; named apart from it).
    virtual std::vector<HitCircle>& circleList() { return circles; }
    virtual void update() {}
    virtual void draw() {}
    // Velocity change (gravity and blows).
    virtual void push(Vec2) {}
    // Translation.
    virtual void move(Vec2) {}
    // Circle k lies `depth` behind a wall line.
    virtual void hitWall(int /*k*/, const TerrainLine* /*line*/, float /*depth*/) {}
    // Circle k lies `depth` behind the floor line of `column`.
    virtual void hitFloor(int /*k*/, Terrain&, int /*column*/, float /*depth*/) {}
    // Circle k lies `depth` behind the ceiling line of `column`.
    virtual void hitCeiling(int /*k*/, Terrain&, int /*column*/, float /*depth*/) {}
    // Own circle k overlaps circle l of `other` this tick.
    virtual void touch(int /*k*/, Actor& /*other*/, int /*l*/) {}
    virtual void landedHit(Vec2) {}
    virtual void takeHit(Vec2) {}
    virtual void placeAt(Vec2) {}
    virtual void setSize(float) {}
    virtual bool isAlive() { return life > 0; }
    virtual bool isGuarded() { return false; }
    // Rebuilds the circles from the body.
    virtual void refreshCircles() {}
};

// A point of a soft body is a puppet's point: velocity is (x - oldX, y - oldY),
// and links are held by the puppet's stick.
using BodyPoint = VerletPoint;

// A distance constraint between two points (indices into points).
struct BodyLink {
    int32_t a = 0, b = 0;
    float rest = 0;
};

// Five points, every pair linked: corners 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right, and 4 the pivot.
struct SoftBody {
    std::vector<BodyPoint> points;
    std::vector<BodyLink> links;

    SoftBody() = default;
    // A body at rest around the origin, as buildBody makes it.
    SoftBody(float w, float h, float ex, float ey);
};

// Rebuilds a body at rest around the origin from half-extents (w, h) and the pivot
// (ex, ey), reusing its vectors.
void buildBody(SoftBody& body, float w, float h, float ex, float ey);
// Restores one link's rest length, half from each end (current positions only).
void relaxLink(SoftBody& body, const BodyLink& link);
// relaxLink over every link in order.
void relaxAll(SoftBody& body);
// One Verlet step against the terrain; returns the bit mask of points that met the floor.
uint32_t stepWithTerrain(SoftBody& body, const Terrain& terrain, float keep);
// One Verlet step in the open, then two relaxations.
void stepFree(SoftBody& body, float keep);
// Adds v to the current positions (changes velocity).
void pushBody(SoftBody& body, Vec2 v);
// Adds v to current and previous positions (keeps velocity).
void moveBody(SoftBody& body, Vec2 v);
// Points 1 and 2 += v, points 0 and 3 -= v.
void twistBody(SoftBody& body, Vec2 v);
// Shakes every point by up to a; two draws per point, y's draw first.
void jitterBody(SoftBody& body, float a);
// Slides the corners toward their neighbours by s (sign gives the direction).
void spinBody(SoftBody& body, float s);
// The quad through corners 0-3 at z = depth (GL; caller binds texture and colour).
void drawBodyQuad(const SoftBody& body, float depth);
