// world_fixture.h -- helpers shared by the world tests: a made tunnel, an independent generator, a recording actor.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "actors/actor.h"
#include "actors/effects.h"
#include "world/terrain.h"

namespace world_test {

// The generator written out again from its definition, in 64-bit arithmetic.
inline int32_t NextRandom(int32_t s) {
    const uint64_t wrapped = (static_cast<uint64_t>(static_cast<uint32_t>(s)) * 16807u) & 0xFFFFFFFFu;
    const uint64_t sum = (wrapped + static_cast<uint64_t>(s / 127773)) & 0xFFFFFFFFu;
    return static_cast<int32_t>(sum & 0x7FFFFFFFu);
}

// 32-bit top-down pixels, blue first, all unmarked until Mark.
struct PixelMap {
    int width, height;
    std::vector<uint8_t> bytes;
    PixelMap(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4, 0) {}
    void Mark(int column, int row) { bytes[(static_cast<size_t>(row) * width + column) * 4] = 0xFF; }
    void MarkRows(int column, int top, int bottom) {
        for (int r = top; r <= bottom; ++r) Mark(column, r);
    }
    void Build(Terrain& t) const {
        BuildTerrainFromPixels(bytes.data(), width, height, static_cast<size_t>(width) * 4, t);
    }
};

// A terrain with exact heights (no jitter) and its lines computed.
inline Terrain FlatTerrain(int columns, float ceiling, float floor) {
    Terrain t;
    t.floor.assign(columns, floor);
    t.ceiling.assign(columns, ceiling);
    t.floor_push.assign(columns, 0);
    t.ceiling_push.assign(columns, 0);
    t.floor_wear.assign(columns, 0);
    t.ceiling_wear.assign(columns, 0);
    StepTerrain(t);  // no pushes: only computes the lines
    return t;
}

// An actor that records what the pass asks of it.
struct Recorder : Actor {
    std::vector<Vec2> pushes, landed, taken;
    int updates = 0, floorHits = 0, ceilingHits = 0, wallHits = 0;
    float lastFloorDepth = 0, lastWallDepth = 0;
    std::vector<int> touchedBy;  // ids of the actors this one touched, in order
    int id = 0;
    bool alive = true;
    bool guarded = false;
    std::vector<std::unique_ptr<Actor>>* spawnInto = nullptr;  // appends one Recorder on first update

    Recorder(int ident, int32_t k, int32_t m, std::vector<HitCircle> cs) : id(ident) {
        kind = k;
        mask = m;
        circles = std::move(cs);
    }
    void push(Vec2 v) override { pushes.push_back(v); }
    void hitFloor(int, Terrain&, int, float depth) override {
        ++floorHits;
        lastFloorDepth = depth;
    }
    void hitCeiling(int, Terrain&, int, float) override { ++ceilingHits; }
    void hitWall(int, const TerrainLine*, float depth) override {
        ++wallHits;
        lastWallDepth = depth;
    }
    void touch(int, Actor& other, int) override {
        auto* r = dynamic_cast<Recorder*>(&other);
        touchedBy.push_back(r ? r->id : -1);
        touchLog.push_back(id);
    }
    static inline std::vector<int> touchLog;  // ids of touching actors, across all recorders
    void landedHit(Vec2 v) override { landed.push_back(v); }
    void takeHit(Vec2 v) override { taken.push_back(v); }
    bool isAlive() override { return alive; }
    bool isGuarded() override { return guarded; }
    void update() override {
        ++updates;
        if (spawnInto != nullptr) {
            // Appending may reallocate the list the pass is walking.
            auto* list = spawnInto;
            spawnInto = nullptr;
            list->emplace_back(new Recorder(id + 100, 0, 0, {}));
        }
    }
};

inline void ResetWorld() {
    GameRandomState = 1;
    ClearEffects();
}

inline int ActiveCount(const ParticlePool& pool) {
    int n = 0;
    for (const ParticleSlot& s : pool.slots) n += s.active;
    return n;
}

}  // namespace world_test
