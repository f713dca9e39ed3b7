// shot.cpp -- the cat's projectile: flight, digging the terrain, bursting on soft circles, glancing off hard ones.
#include "actors/shot.h"
#include "actors/effects.h"
#include "audio/audio.h"
#include "world/assets.h"
#include "world/terrain.h"
#include "world/words.h"

Shot::Shot() { circles.push_back(HitCircle{0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 1}); }

void Shot::update() {
    const Vec2 v{x - px, y - py};
    const float speed = Length(v);
    px = x;
    py = y;
    if (speed < 1.0f) {
        x += 0.985f * v.x;
        y += 0.985f * v.y;
    } else {
        // Fast shots keep their speed: capped at one column per tick, no drag.
        x += v.x / speed;
        y += v.y / speed;
    }
    centerX = x;
    centerY = y;
    size = shotSize;
    refreshCircles();
}

void Shot::push(Vec2 v) {
    x += v.x;
    y += v.y;
}

void Shot::move(Vec2 v) {
    x += v.x;
    y += v.y;
}

namespace {

// Smoke blown back along the normal of the surface the shot ran into, from where
// its circle would just touch that surface.
void puffOffSurface(const Shot& shot, const TerrainLine& line, float depth) {
    const Vec2 n{line.a, line.b};
    spawnBurst(n * 0.5f, static_cast<int>(20.0f * shot.shotSize), Vec2{shot.x, shot.y} + n * depth, smokePool, 1.0f,
               2.0f * shot.shotSize);
}

// Shared by floor and ceiling strikes: the smoke, the dent, the word.
void strikeTerrain(Shot& shot, int k, const TerrainLine& line, std::vector<float>& push, int column, float depth,
                   float sign) {
    puffOffSurface(shot, line, depth);
    // The two columns at each end stay closed, so dents keep clear of them.
    const int columns = static_cast<int>(push.size());
    if (column >= 2 && column <= columns - 3 && k >= 0 && static_cast<size_t>(k) < shot.circles.size()) {
        const HitCircle& c = shot.circles[static_cast<size_t>(k)];
        push[static_cast<size_t>(column)] += sign * 2.0f * shot.shotSize * Length(Vec2{c.vx, c.vy});
    }
    spawnPopText(GameWords().dig, Vec2{shot.x, shot.y}, 2.0f * shot.shotSize, 0.5f, 0.5f, 0.5f);
    shot.liveness = -1.0f;
    shot.life = -1.0f;
}

}  // namespace

void Shot::hitWall(int, const TerrainLine* line, float depth) {
    puffOffSurface(*this, *line, depth);
    liveness = -1.0f;
    life = -1.0f;
}

void Shot::hitFloor(int k, Terrain& terrain, int column, float depth) {
    strikeTerrain(*this, k, FloorLine(column, terrain), terrain.floor_push, column, depth, 1.0f);
}

void Shot::hitCeiling(int k, Terrain& terrain, int column, float depth) {
    strikeTerrain(*this, k, CeilingLine(column, terrain), terrain.ceiling_push, column, depth, -1.0f);
}

void Shot::touch(int k, Actor& other, int l) {
    const HitCircle own = circles[static_cast<size_t>(k)];
    const HitCircle theirs = other.circles[static_cast<size_t>(l)];
    // Bounce back toward where the shot came from, away from the circle it met.
    const Vec2 n = Normalize(Vec2{px - theirs.x, py - theirs.y});
    const float speed = Length(Vec2{x - px, y - py});
    const Vec2 b = n * (1.55f * speed);
    x += b.x;
    y += b.y;

    if (!isGuarded() && own.hard == 0 && theirs.hard == 1) {
        other.landedHit(b);
        takeHit(b);
    } else if (own.hard == 1 && theirs.hard == 0) {
        landedHit(b);
        other.takeHit(b * -own.radius);
    } else if (theirs.hard == 1) {
        spawnShine(Vec2{x, y} - b, b, 4.0f * own.radius);
        spawnPopText(GameWords().clash, Vec2{x, y}, 2.0f * shotSize, 0.5f, 0.5f, 1.0f);
    }
    if (life < 0.0f) kind = 0;
}

void Shot::landedHit(Vec2 v) {
    const int count = static_cast<int>(20.0f * shotSize);
    spawnBurst(v, count, Vec2{x, y}, smokePool, 1.0f, 2.0f * shotSize);
    spawnBurst(v, count, Vec2{x, y}, firePool, 1.0f, 2.0f * shotSize);
    liveness = -1.0f;
    life = -1.0f;
    PlaySound(kSoundShotHit);
}

void Shot::takeHit(Vec2 v) { life -= 0.1f * Length(v); }

void Shot::placeAt(Vec2 p) {
    const float dx = p.x - x, dy = p.y - y;
    x += dx;
    y += dy;
    px += dx;
    py += dy;
}

void Shot::setSize(float s) { shotSize = s; }

bool Shot::isAlive() { return liveness > 0.0f; }

void Shot::refreshCircles() {
    circles.resize(1);
    circles[0] = HitCircle{x, y, shotSize / 2.0f, x - px, y - py, 1};
}
