// enemies_bench.cpp -- the busiest scene: the last boss with 20 summoned enemies and the cat, stepped by the stage tick.
#include "actors/scene.h"

#include "actors/boss_types.h"
#include "actors/factory.h"
#include "actors/puppet_enemy.h"
#include "shell/input.h"
#include "stage/stage.h"
#include "world/random.h"
#include "world/terrain.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Parts per fixture enemy (--parts=N before the benchmark's own flags).
int fixtureParts = 3;

// The built game data when it has the enemies' puppets, else small fixture puppets.
const char* UseScenePuppets() {
    static std::string which = [] {
        fs::path run = ZUB_RUN_DIR;
        std::error_code ec;
        if (fs::exists(run / "data" / "puppets" / "lastboss" / "0.model", ec)) {
            fs::current_path(run);
            return std::string("game data");
        }
        static char tmpl[] = "/tmp/zub-enemies-bench-XXXXXX";
        if (!mkdtemp(tmpl) || WriteFixturePuppets(tmpl, fixtureParts).empty()) std::abort();
        fs::current_path(tmpl);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(tmpl, ignored);
        });
        return "fixture puppets, " + std::to_string(fixtureParts) + " parts";
    }();
    return which.c_str();
}

constexpr float kBossX = 100, kBossY = 35;

// The cat left of the boss, the boss, and 20 enemies out of its mouth.
void BuildScene() {
    ClearArea();
    BuildFixtureTunnel();
    stage.state = Playing;
    stage.area_type = 2;  // the cat never leaves
    stage.elapsed_ms = 0;
    stage.area_ms = 0;
    Actor* cat = CreateActor(actor_name::Zeda);
    cat->kind = SIDE_PLAYER;
    cat->mask = SIDE_ENEMY;
    cat->placeAt(Vec2{kBossX - 8, 40});
    stage.player = cat;
    PushActor(cat);
    SpawnEnemy(actor_name::LastBoss, kBossX, kBossY, 1000.0f, 1.0f);
    auto* boss = dynamic_cast<LastBoss*>(stage.actors.back().get());
    if (!boss) std::abort();
    SummonRandom = SeededAdditiveRandom(1);
    for (int i = 0; i < 20; ++i) SummonFromBoss(*boss);
}

// One tick of the game as the main loop drives it: a mouse sample, then the stage.
void Tick(bool firing, int tick) {
    // Aim right at the boss; both cannons held down make the burst of shots.
    uint32_t buttons = firing ? ((1u << MOUSE_LEFT) | (1u << MOUSE_RIGHT)) : 0;
    PushMouseSample(480, 240 + static_cast<float>(tick % 40), buttons);
    stage.player->life = 1.0f;  // keep the scene running however the fight goes
    stage.elapsed_ms = 0;
    UpdateStage();
}

// Mean cost of one tick over a 500-tick fight, after 100 ticks to let the summons land.
void BM_LastBossScene(benchmark::State& state) {
    state.SetLabel(UseScenePuppets());
    bool firing = state.range(0) != 0;
    constexpr int kWarm = 100, kTicks = 500;
    double enemies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BuildScene();
        for (int t = 0; t < kWarm; ++t) Tick(firing, t);
        state.ResumeTiming();
        for (int t = 0; t < kTicks; ++t) Tick(firing, kWarm + t);
        state.PauseTiming();
        enemies += CountEnemies();
        state.ResumeTiming();
    }
    // Seconds per tick, printed with its SI prefix (u: microseconds); the budget is 500u.
    state.counters["per_tick"] =
        benchmark::Counter(kTicks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["enemies_at_end"] = benchmark::Counter(enemies, benchmark::Counter::kAvgIterations);
    state.counters["actors"] = static_cast<double>(stage.actors.size());
}
BENCHMARK(BM_LastBossScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The behaviour update alone (no contacts): every enemy of the scene, one tick.
void BM_EnemyUpdates(benchmark::State& state) {
    state.SetLabel(UseScenePuppets());
    BuildScene();
    for (int t = 0; t < 100; ++t) Tick(false, t);
    for (auto _ : state)
        for (size_t i = 1; i < stage.actors.size(); ++i) stage.actors[i]->update();
    state.counters["enemies"] = static_cast<double>(stage.actors.size() - 1);
}
BENCHMARK(BM_EnemyUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Heavier fixtures approximate the drawn enemies until the game's puppets exist.
    if (argc > 1 && std::strncmp(argv[1], "--parts=", 8) == 0) {
        fixtureParts = std::max(3, std::atoi(argv[1] + 8));
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
