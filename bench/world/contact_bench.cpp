// contact_bench.cpp -- cost of one world tick: the contact pass over a crowded list, and the full effect pools.
#include <benchmark/benchmark.h>
#include "actors/contact.h"
#include "actors/effects.h"
#include "support/world_fixture.h"
#include "world/terrain.h"

namespace {

// An actor shaped like an enemy: a soft body on the terrain and eight circles following it.
struct Crowd : Actor {
    SoftBody body{1.0f, 1.0f, 0.0f, 0.0f};
    // Even indices make enemies and odd ones players, placed 20 to a row, 2.5 apart in x and rows
    // 3 apart in y; i = 43 starts at (17.5, 26).
    explicit Crowd(int i) {
        const bool enemy = i % 2 == 0;
        kind = enemy ? SIDE_ENEMY : SIDE_PLAYER;
        mask = enemy ? 5 : SIDE_ENEMY;
        moveBody(body, Vec2{10.0f + static_cast<float>(i % 20) * 2.5f, 20.0f + static_cast<float>(i / 20) * 3.0f});
        circles.resize(8);
        refreshCircles();
    }
    void push(Vec2 v) override { pushBody(body, v); }
    // A floor hit moves the whole body by -depth in y.
    void hitFloor(int, Terrain&, int, float depth) override { moveBody(body, Vec2{0, -depth}); }
    // Pushes the body by 1% of the offset from the other circle's centre to this one's.
    void touch(int k, Actor& other, int l) override {
        const HitCircle& a = circles[static_cast<size_t>(k)];
        const HitCircle& b = other.circles[static_cast<size_t>(l)];
        pushBody(body, Vec2{(a.x - b.x) * 0.01f, (a.y - b.y) * 0.01f});
    }
    void update() override {
        stepWithTerrain(body, GameTerrain, 0.98f);
        refreshCircles();
    }
    void refreshCircles() override {
        // Eight circles share the body's five points: circles 5 to 7 reuse points 0 to 2, shifted
        // 0.1 in x because k / 5 is 1. Each circle's velocity is its point's position minus its
        // old position, and kinds alternate 0 and 1.
        for (size_t k = 0; k < 8; ++k) {
            const BodyPoint& p = body.points[k % 5];
            circles[k] = HitCircle{p.x + 0.1f * static_cast<float>(k / 5),
                                   p.y,
                                   0.6f,
                                   p.x - p.oldX,
                                   p.y - p.oldY,
                                   static_cast<int32_t>(k % 2)};
        }
    }
};

void FillPools() {
    for (int i = 0; i < 20; ++i) {
        // Twenty smoke bursts and twenty fire bursts spread along x from 10 to 48.
        spawnBurst(Vec2{0.3f, -0.2f}, 10, Vec2{10.0f + 2.0f * static_cast<float>(i), 25}, smokePool, 1.0f, 0.5f);
        spawnBurst(Vec2{-0.3f, -0.2f}, 10, Vec2{10.0f + 2.0f * static_cast<float>(i), 25}, firePool, 1.0f, 0.5f);
    }
    for (int i = 0; i < 10; ++i) spawnShine(Vec2{20, 20}, Vec2{1, 0}, 1);
    // Thirty pop texts, all at the same place.
    for (int i = 0; i < 30; ++i) spawnPopText(u"ドオォン", Vec2{20, 20}, 1, 1, 1, 1);
}

// Keeps every slot alive so that each tick steps the full pools.
void KeepPoolsFull() {
    // Called before every step, since stepping would otherwise fade the slots out and later ticks
    // would cost less.
    for (ParticleSlot& s : smokePool.slots) s.alpha = 4.0f;
    for (ParticleSlot& s : firePool.slots) s.alpha = 4.0f;
    for (ShineSlot& s : shinePool.slots) {
        s.alpha = 1.0f;
        s.size = 1.0f;
        s.dx = 0.1f;
        s.dy = 0;
    }
    for (PopTextSlot& s : popTextPool.slots) {
        s.alpha = 1.0f;
        s.size = 1.0f;
    }
}

std::vector<std::unique_ptr<Actor>> MakeCrowd(int count) {
    std::vector<std::unique_ptr<Actor>> actors;
    // Each Crowd is owned by the vector's unique_ptr from here on.
    for (int i = 0; i < count; ++i) actors.emplace_back(new Crowd(i));
    return actors;
}

void BM_ContactPass(benchmark::State& state) {
    GameTerrain = world_test::FlatTerrain(80, 2, 40);
    auto actors = MakeCrowd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RunContactPass(actors, GameTerrain);
        // Forces the pass's writes to memory so the loop cannot be trimmed.
        benchmark::ClobberMemory();
    }
    state.counters["actors"] = static_cast<double>(actors.size());
}
// Measured with 10 and 40 actors.
BENCHMARK(BM_ContactPass)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_EffectPoolsFull(benchmark::State& state) {
    GameTerrain = world_test::FlatTerrain(80, 2, 40);
    world_test::ResetWorld();
    FillPools();
    for (auto _ : state) {
        KeepPoolsFull();
        StepEffects();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EffectPoolsFull)->Unit(benchmark::kMicrosecond);

// Effects, terrain and contact pass: the world's share of one stage tick.
void BM_WorldTick(benchmark::State& state) {
    GameTerrain = world_test::FlatTerrain(400, 2, 40);
    world_test::ResetWorld();
    FillPools();
    // Forty actors, the larger crowd of the contact benchmark, over the full pools.
    auto actors = MakeCrowd(40);
    for (auto _ : state) {
        KeepPoolsFull();
        StepEffects();
        StepTerrain(GameTerrain);
        RunContactPass(actors, GameTerrain);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WorldTick)->Unit(benchmark::kMicrosecond);

// Entering an area: the tunnel from decoded pixels, then its first relaxation step.
void BM_BuildTerrain(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    world_test::PixelMap map(width, height);
    // Each column is marked from height / 5 + c % 3 to height - height / 5 - c % 4; at height 56
    // column 0 spans rows 11 to 45 and column 5 rows 13 to 44.
    for (int c = 0; c < width; ++c) map.MarkRows(c, height / 5 + c % 3, height - height / 5 - c % 4);
    // One Terrain is reused, so each iteration builds into the result of the previous one.
    Terrain t;
    for (auto _ : state) {
        map.Build(t);
        StepTerrain(t);
        benchmark::DoNotOptimize(t.floor.data());
    }
}
// The first size is near the test bitmap's; the second is a much larger map.
BENCHMARK(BM_BuildTerrain)->Args({230, 56})->Args({4096, 512})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
