// stage_bench.cpp -- the stage tick in its busiest scene and the cost of entering an area.
#include "actors/actor.h"
#include "actors/effects.h"
#include "bench/fill_effects.h"
#include "shell/input.h"
#include "stage/stage.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The parent folders are made first so callers can write nested paths; binary mode keeps the
// bitmap bytes unchanged.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A puppet of `parts` parts in a row, each with two joints linked to the next part
// and `bounds` hit circles, and a pose that holds them where they were made.
void WritePuppet(const fs::path& dir, const std::string& pose, int parts, int bounds) {
    std::ostringstream model, poseText;
    model << "{ parts = [";
    for (int j = 0; j < parts; ++j) model << " p" << j << ".part,";
    model << " ], joints_link = [";
    // Each link joins joint 1 of part j to joint 0 of part j + 1, so 4 parts give 3 links and 16
    // parts give 15.
    for (int j = 0; j + 1 < parts; ++j)
        model << " { part_num = [ " << j << ", " << j + 1 << " ], joint_num = [ 1, 0 ], length = 0.1 },";
    model << " ] }";
    WriteFile(dir / "0.model", model.str());
    const float frame[4][2] = {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
    poseText << "[";
    for (int j = 0; j < parts; ++j) {
        // Centres spread evenly from -4 to 4 in x; with 4 parts cx is -4, -1.33, 1.33, 4, and cy
        // cycles -1, 0, 1. The max keeps a one-part puppet from dividing by zero.
        float cx = -4.0f + 8.0f * j / std::max(parts - 1, 1), cy = (j % 3) - 1.0f;
        std::ostringstream part;
        // The part file uses -cy for y: a 1.2-wide picture square around (cx, -cy) and two joints
        // 0.5 either side of the centre.
        part << "{ texture = p.png, pic_frame = [ { x = " << cx - 0.6 << ", y = " << -(cy - 0.6)
             << ", u = 0, v = 0 }, { x = " << cx - 0.6 << ", y = " << -(cy + 0.6)
             << ", u = 0, v = 1 }, { x = " << cx + 0.6 << ", y = " << -(cy + 0.6)
             << ", u = 1, v = 1 }, { x = " << cx + 0.6 << ", y = " << -(cy - 0.6)
             << ", u = 1, v = 0 } ], joints = [ { x = " << cx - 0.5 << ", y = " << -cy << " }, { x = " << cx + 0.5
             << ", y = " << -cy << " } ], bound = [";
        // Hit circles sit 0.3 apart along x with kinds alternating 0 and 1.
        for (int b = 0; b < bounds; ++b)
            part << " { x = " << cx + 0.3 * b << ", y = " << -cy << ", r = 0.4, kind = " << (b % 2) << " },";
        part << " ] }";
        std::string partName = "p";
        partName += std::to_string(j);
        partName += ".part";
        WriteFile(dir / partName, part.str());
        // The body is made around the origin with corners (-h,-h), (-h,+h), (+h,+h), (+h,-h), h = 0.5.
        const float body[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
        // Sixteen distances per part, from each corner of the 10-unit frame to each corner of the
        // body moved to (cx, cy); a 16-part puppet gives 256 numbers.
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 4; ++k) {
                float dx = frame[n][0] - (cx + body[k][0]), dy = frame[n][1] - (cy + body[k][1]);
                poseText << " " << std::sqrt(dx * dx + dy * dy) << ",";
            }
    }
    poseText << " ]";
    WriteFile(dir / pose, poseText.str());
}

// A 200-column tunnel, 30 rows high, as a 24-bit bitmap.
std::string TunnelBitmap() {
    // Rows are padded to a multiple of four bytes; 200 x 3 = 600 already is, so rowBytes stays 600
    // and the rows above the gap plus those below leave about 30 rows open.
    const int w = 200, h = 60, rowBytes = (w * 3 + 3) & ~3;
    std::string bmp = "BM";
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bmp += char((v >> (8 * i)) & 0xFF);
    };
    // The file size: 54 header bytes plus 600 x 60 = 36054.
    le(54 + rowBytes * h, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(w, 4);
    le(h, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(rowBytes * h, 4);
    // Both resolutions are 2835 pixels per metre; compression and the two colour counts are zero.
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    // A positive height stores the bottom row first, so writing from row 59 down puts row 0 at the
    // top of the picture.
    for (int row = h - 1; row >= 0; --row) {
        std::string line;
        for (int c = 0; c < w; ++c) {
            // Rows from ceiling to floor get one colour and the rest another; column 0 gives rows
            // 15 to 45, column 35 gives rows 16 to 45.
            int ceiling = 15 + (c / 7) % 4, floor = 45 - (c / 5) % 5;
            line.append((row >= ceiling && row <= floor) ? "\xFF\xFF\xFF" : "\x00\x40\x80", 3);
        }
        // Pads the row with zero bytes up to rowBytes.
        line.resize(rowBytes, '\0');
        bmp += line;
    }
    return bmp;
}

// The busiest scene: the last boss, twenty smaller enemies, the cat firing both cannons.
struct Scene {
    fs::path root, old;
    Scene() {
        old = fs::current_path();
        std::string tmpl = (fs::temp_directory_path() / "zubbenchXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        fs::path level = root / "data/levels/1";
        WriteFile(level / "level", "{ area = 1 }");
        WriteFile(level / "msg", "{}");
        WriteFile(level / "1.bmp", TunnelBitmap());
        // One boss plus twenty others matches max_enemy = 21; the others stand at x = 70, 75, ...
        // 165.
        std::string area =
            "{ type = 2, posx = 60, max_enemy = 21, enemies = [ { name = LastBoss, x = 100, life = 1000, scale = 2 },";
        const char* kinds[] = {"Mask", "Knight", "Pot", "Clay", "Bubble", "Hornet", "Pinoko", "Stump"};
        for (int i = 0; i < 20; ++i)
            area +=
                std::string(" { name = ") + kinds[i % 8] + ", x = " + std::to_string(70 + 5 * i) + ", life = 1000 },";
        area += " ] }";
        WriteFile(level / "1.area", area);
        // The boss puppet has 16 parts and each smaller kind 4, every part with 2 hit circles; the
        // folder names are the kinds in lower case.
        WritePuppet(root / "data/puppets/lastboss", "normal.pose", 16, 2);
        for (const char* dir : {"mask", "knight", "pot", "clay", "bubble", "hornet", "pinoko", "stump"})
            WritePuppet(root / "data/puppets" / dir, "normal.pose", 4, 2);
        // The game's data paths are relative, so the scene works only while the current directory
        // is the temporary root; the destructor restores the old one.
        fs::current_path(root);
    }
    ~Scene() {
        // The stage is released before its files are removed.
        ReleaseStage();
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Starts the level and lets every enemy in.
    void start() {
        PushMouseSample(320, 240, 0);
        StartLevel(1);
        for (int i = 0; i < 25; ++i) UpdateStage();
    }
};

void BM_UpdateStageBusiest(benchmark::State& state) {
    Scene scene;
    scene.start();
    long tick = 0;
    for (auto _ : state) {
        if (tick % 40 == 0) {
            state.PauseTiming();
            FillEffects();
            state.ResumeTiming();
        }
        // Both cannons at the enemies on the right: the rapid one held, the main one clicked.
        uint32_t buttons = 2 | ((tick % 60) < 2 ? 1u : 0u);
        // Bit 2 is held on every tick; bit 1 is set for 2 ticks in every 60 (ticks 0, 1, 60, 61
        // and so on).
        PushMouseSample(600, 200, buttons);
        UpdateStage();
        ++tick;
        // When the scene ends it is started again outside the timing, so every timed tick runs the
        // busy scene rather than a finished one.
        if (stage.state != Playing) {
            state.PauseTiming();
            scene.start();
            state.ResumeTiming();
        }
    }
    // The counters report the state after the last iteration.
    state.counters["actors"] = static_cast<double>(stage.actors.size());
    state.counters["enemies"] = CountEnemies();
}
BENCHMARK(BM_UpdateStageBusiest)->Unit(benchmark::kMicrosecond);

void BM_StartLevel(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // Only StartLevel is timed here, without the 25 updates that start() adds to let the
        // enemies in.
        PushMouseSample(320, 240, 0);
        StartLevel(1);
        benchmark::DoNotOptimize(stage.actors.size());
    }
}
BENCHMARK(BM_StartLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
