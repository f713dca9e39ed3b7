// puppet_bench.cpp -- cost of a puppet step, of picture placement, of one stick and of loading a model.
#include "puppet/puppet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kParts = 15;

// A 15-part figure in a throwaway run directory: each part has two joints and
// two hit circles, each part is linked to the one before, and one pose
// spreads the parts over the reference square.
struct Figure {
    std::filesystem::path old, dir;
    Figure() {
        old = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "zub-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        std::filesystem::current_path(dir);
        std::filesystem::create_directories("data/puppets/b");
        std::ofstream model("data/puppets/b/0.model");
        model << "{ parts = [";
        for (int i = 0; i < kParts; ++i) model << "p" << i << ".part,";
        model << "], joints_link = [";
        for (int i = 1; i < kParts; ++i)
            model << "{part_num=[" << i - 1 << "," << i << "], joint_num=[1,0], length=0.2},";
        model << "] }";
        for (int i = 0; i < kParts; ++i) {
            std::ofstream part("data/puppets/b/p" + std::to_string(i) + ".part");
            part << "{ texture = p.png, pic_frame = [{x=-2,y=2,u=0,v=0},{x=-2,y=-2,u=0,v=1},"
                    "{x=2,y=-2,u=1,v=1},{x=2,y=2,u=1,v=0}],"
                    " joints = [{x=-0.5,y=0},{x=0.5,y=0}],"
                    " bound = [{x=-0.3,y=0,r=1,kind=0},{x=0.3,y=0,r=1,kind=1}] }";
        }
        std::ofstream pose("data/puppets/b/stand.pose");
        RigidQuad frame(10.0f), body(1.0f);
        pose << "[";
        for (int j = 0; j < kParts; ++j)
            for (int n = 0; n < 4; ++n)
                for (int k = 0; k < 4; ++k) {
                    float cx = -4.0f + 0.6f * j, cy = (j % 3) - 1.0f;
                    float dx = frame.corners[n].x - body.corners[k].x - cx;
                    float dy = frame.corners[n].y - body.corners[k].y - cy;
                    pose << std::sqrt(dx * dx + dy * dy) << ",";
                }
        pose << "]";
    }
    ~Figure() {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    Puppet load() {
        Puppet p;
        loadModel(p, "data\\puppets\\b\\0.model");
        loadPose(p, "data\\puppets\\b\\stand.pose");
        p.flags |= Puppet::posed;
        return p;
    }
};

void BM_StepPuppet15(benchmark::State& state) {
    Figure fig;
    Puppet p = fig.load();
    for (int i = 0; i < 100; ++i) stepPuppet(p);  // settled, as most enemies are
    for (auto _ : state) {
        stepPuppet(p);
        benchmark::DoNotOptimize(p.poseFrame.corners[0].x);
    }
    state.counters["parts"] = kParts;
}
BENCHMARK(BM_StepPuppet15);

// The GL-free half of drawPart: 64 sticks per part and frame.
void BM_PlacePicture(benchmark::State& state) {
    Figure fig;
    Puppet p = fig.load();
    for (int i = 0; i < 100; ++i) stepPuppet(p);
    for (auto _ : state) {
        for (PuppetPart& part : p.parts) placePicture(part);
        benchmark::DoNotOptimize(p.parts[0].picture[0].x);
    }
    state.SetItemsProcessed(state.iterations() * kParts);  // parts placed
}
BENCHMARK(BM_PlacePicture);

void BM_Stick(benchmark::State& state) {
    VerletPoint a{0, 0, 0, 0}, b{1.5f, 0.5f, 1.5f, 0.5f};
    for (auto _ : state) {
        stick(a, b, 1.0f, 0.5f, 0.5f);
        b.x += 0.25f;  // keep the pair out of rest so every call does the full work
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Stick);

// Model and 15 part files read from disk (the pose comes from the cache after the first).
void BM_LoadModel15(benchmark::State& state) {
    Figure fig;
    for (auto _ : state) {
        Puppet p = fig.load();
        benchmark::DoNotOptimize(p.parts.data());
    }
}
BENCHMARK(BM_LoadModel15);

}  // namespace

BENCHMARK_MAIN();
