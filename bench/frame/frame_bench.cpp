// frame_bench.cpp -- the real game's costs on its built data: a whole frame of the busiest scene, starting each level and entering each area.
// ZUB_BENCH_WINDOW=WxH opens the game's window at that size, ZUB_BENCH_WINDOW=full in full screen;
// without it the window is the tools' fixed 640 x 480.
#include "actors/effects.h"
#include "bench/fill_effects.h"
#include "frontend/frontend.h"
#include "gfx/texture.h"
#include "gfx/video_hooks.h"
#include "puppet/puppet.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/video.h"
#include "stage/stage.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kSceneLevel = 7;  // the benchmark's own level beside the six real ones

// A run directory whose data is the built one, plus one extra level: the last boss's
// arena with twenty smaller enemies around the cat, all too tough to die while measured.
struct RunDir {
    fs::path root, old;
    bool ok = false;
    RunDir() {
        old = fs::current_path();
        const fs::path data = fs::path(ZUB_RUN_DIR) / "data";
        if (!fs::exists(data / "levels/6/3.bmp")) return;
        std::string tmpl = (fs::temp_directory_path() / "zubframeXXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        root = tmpl;
        fs::create_directories(root / "data/levels");
        for (const fs::directory_entry& e : fs::directory_iterator(data))
            if (e.path().filename() != "levels") fs::create_symlink(e.path(), root / "data" / e.path().filename());
        for (const fs::directory_entry& e : fs::directory_iterator(data / "levels"))
            fs::create_directory_symlink(e.path(), root / "data/levels" / e.path().filename());
        const fs::path scene = root / "data/levels" / std::to_string(kSceneLevel);
        fs::create_directories(scene);
        std::ofstream(scene / "level") << "{ area = 1 }";
        std::ofstream(scene / "msg") << "{}";
        fs::copy_file(data / "levels/6/3.bmp", scene / "1.bmp");
        std::string area =
            "{ type = 2, posx = 60, scale = 24, max_enemy = 21, enemies = [ "
            "{ name = LastBoss, x = 100, life = 1000, scale = 1 },";
        const char* kinds[] = {"Mask", "Knight", "Pot", "Clay", "Bubble", "Hornet", "Pinoko", "Stump"};
        for (int i = 0; i < 20; ++i)
            area +=
                std::string(" { name = ") + kinds[i % 8] + ", x = " + std::to_string(30 + 4 * i) + ", life = 1000 },";
        area += " ] }";
        std::ofstream(scene / "1.area") << area;
        fs::current_path(root);
        ok = true;
    }
    ~RunDir() {
        ReleaseStage();
        fs::current_path(old);
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

RunDir* runDir = nullptr;
bool haveWindow = false;

// Starts the scene level and lets every enemy in.
void StartScene() {
    PushMouseSample(320, 240, 0);
    StartLevel(kSceneLevel);
    stage_active = true;
    for (int i = 0; i < 25; ++i) UpdateStage();
}

// The main loop's wrapping of one frame: render state reset, pixel space, the frame, flush, swap.
void WholeFrame(bool draw) {
    if (!draw) {  // the simulation alone touches no GL, so it runs without a window too
        StageFrame(false);
        return;
    }
    BeginPixelFrame();
    StageFrame(true);
    EndPixelFrame();
    SDL_GL_SwapBuffers();
}

// The busiest scene, frame after frame: the rapid cannon held, the main one clicked now and then.
void BM_BusiestFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    StartScene();
    // Pictures are uploaded on first use; that is the area's loading, not a frame's cost.
    for (int i = 0; i < 3; ++i) WholeFrame(draw);
    long tick = 0;
    for (auto _ : state) {
        if (tick % 40 == 0) {
            state.PauseTiming();
            FillEffects();
            state.ResumeTiming();
        }
        PushMouseSample(600, 200, 2u | ((tick % 60) < 2 ? 1u : 0u));
        WholeFrame(draw);
        ++tick;
        if (!stage_active || stage.state != Playing) {
            state.PauseTiming();
            StartScene();
            state.ResumeTiming();
        }
    }
    state.counters["actors"] = static_cast<double>(stage.actors.size());
    state.counters["enemies"] = CountEnemies();
}

constexpr double kMiB = 1024.0 * 1024.0;

// Starting level `level` as the title does, with no picture cached: the level's
// pictures loaded through the front end's hook, the first area entered, and its
// first frame drawn. The texture counter is what the pictures then take.
void BM_StartLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    PushMouseSample(320, 240, 0);
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseStage();
        ClearPoseCache();
        DeleteTextures();
        state.ResumeTiming();
        StartLevel(level);
        stage_active = true;
        WholeFrame(true);
    }
    state.counters["texture_MiB"] = static_cast<double>(TextureBytes()) / kMiB;
    state.counters["pictures"] = static_cast<double>(CachedTextureCount());
}

// Entering area `area` of level `level` as the game does, with no pose cached yet (the
// first time in a process), and every enemy on its list coming in at once: bitmap,
// area file, player, puppets and poses.
// With drawn set, the first frame after it is part of the entry; the pictures were
// loaded as the level started, as the game loads them.
void BM_EnterArea(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0)), area = static_cast<int>(state.range(1));
    const bool drawn = state.range(2) != 0;
    PushMouseSample(320, 240, 0);
    for (auto _ : state) {
        state.PauseTiming();
        StartLevel(level);
        stage_active = true;
        stage.area_index = area - 1;
        ClearPoseCache();
        state.ResumeTiming();
        NextArea();
        stage.max_enemy = 1000;
        for (unsigned before = ~0u; before != stage.next_enemy;) {
            before = stage.next_enemy;
            SpawnStep();
        }
        if (drawn) WholeFrame(true);
        benchmark::DoNotOptimize(stage.actors.size());
    }
    state.counters["actors"] = static_cast<double>(stage.actors.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RunDir dir;
    if (!dir.ok) {
        std::fprintf(stderr, "bench_frame: no built data under %s (build the data target)\n", ZUB_RUN_DIR);
        return 1;
    }
    runDir = &dir;
    // The drawn frame needs the real window; without a display only the simulation is measured.
    // A display server that was only just started may refuse the first connection.
    PrepareVideoLibrary();  // as the game does
    int tries = 0;
    while (SDL_Init(SDL_INIT_VIDEO) != 0 && ++tries < 5) SDL_Delay(200);
    if (tries < 5) {
        InstallGfxVideoHooks();
        InstallLevelPictureLoading();
        const char* window = std::getenv("ZUB_BENCH_WINDOW");
        if (window && *window) {
            WindowPlan plan;
            plan.fitDesktop = true;
            plan.fullscreen = std::string(window) == "full";
            if (std::sscanf(window, "%dx%d", &plan.size.w, &plan.size.h) != 2) plan.size = {};
            PlanWindow(plan);
        }
        InitVideo();
        haveWindow = VideoReady();
        if (haveWindow) {
            const PixelRect p = PictureRect();
            std::fprintf(stderr, "bench_frame: picture %dx%d at %d,%d, scale %.3g%s\n", p.w, p.h, p.x, p.y,
                         PictureScale(), IsFullscreen() ? ", full screen" : "");
        }
    }
    benchmark::RegisterBenchmark("BM_BusiestFrame", BM_BusiestFrame)
        ->ArgName("drawn")
        ->Arg(0)
        ->Unit(benchmark::kMicrosecond);
    if (haveWindow)
        benchmark::RegisterBenchmark("BM_BusiestFrame", BM_BusiestFrame)
            ->ArgName("drawn")
            ->Arg(1)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime();  // the rasteriser's threads are part of the frame's cost
    if (haveWindow)
        for (int level = 1; level <= 6; ++level)
            benchmark::RegisterBenchmark("BM_StartLevel", BM_StartLevel)
                ->ArgName("level")
                ->Arg(level)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MeasureProcessCPUTime();
    for (int level = 1; level <= 6; ++level) {
        StartLevel(level);
        for (int area = 1; area <= stage.area_count; ++area)
            for (int drawn = 0; drawn <= (haveWindow ? 1 : 0); ++drawn)
                benchmark::RegisterBenchmark("BM_EnterArea", BM_EnterArea)
                    ->ArgNames({"level", "area", "drawn"})
                    ->Args({level, area, drawn})
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->MeasureProcessCPUTime();
    }
    ReleaseStage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseStage();
    if (haveWindow) ShutdownVideo();
    if (tries < 5) SDL_Quit();
    return 0;
}
