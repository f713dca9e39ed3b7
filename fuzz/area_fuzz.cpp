// area_fuzz.cpp -- an area file, its bitmap, a mouse script and a message file from one input, played for 200 ticks.
#include "actors/actor.h"
#include "frontend/frontend.h"
#include "fuzz/support.h"
#include "shell/input.h"
#include "stage/stage.h"
#include "world/terrain.h"

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr int kTicks = 200;
std::string fallbackBitmap;  // a real area bitmap, for inputs whose own bitmap does not read

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

bool StartsLevel() {
    try {
        StartLevel(1);
        return true;
    } catch (const std::runtime_error&) {  // "bad read": the area bitmap did not read
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string built = ZUB_RUN_DIR "/data";
    std::ifstream in(built + "/levels/1/1.bmp", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    fallbackBitmap = bytes.str();
    if (fallbackBitmap.empty()) {
        std::fprintf(stderr, "area_fuzz: build the data target first (%s)\n", built.c_str());
        std::abort();
    }
    zubfuzz::EnterScratchRunDir();
    zubfuzz::MakeDirs("data/levels/1");
    // Enemies load the real puppets.
    if (symlink((built + "/puppets").c_str(), "data/puppets") != 0) std::perror("area_fuzz: puppets");
    zubfuzz::WriteFile("data/levels/1/level", "{ area = 1 }");
    return 0;
}

// Input: the area file, the area bitmap, mouse bytes (x, y, buttons per tick) and the message file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string_view> pieces = zubfuzz::SplitFiles(data, size, 4);
    zubfuzz::WriteFile("data/levels/1/1.area", pieces[0]);
    zubfuzz::WriteFile("data/levels/1/1.bmp", pieces[1]);
    zubfuzz::WriteFile("data/levels/1/msg", pieces[3]);
    std::string_view mouse = pieces[2];

    ReleaseStage();
    GameRandomState = 1;
    for (int i = 0; i < 8; ++i) PushMouseSample(320, 240, 0);

    if (!StartsLevel()) {
        // The bitmap's fault is the reader's to find; the area still gets played.
        zubfuzz::WriteFile("data/levels/1/1.bmp", fallbackBitmap);
        ReleaseStage();
        Check(StartsLevel(), "the fallback bitmap does not read");
    }
    stage_active = true;
    for (int tick = 0; tick < kTicks && stage.state < 1000; ++tick) {
        size_t at = 3 * static_cast<size_t>(tick);
        if (at + 3 <= mouse.size()) {
            auto byte = [&](size_t i) { return static_cast<uint8_t>(mouse[at + i]); };
            PushMouseSample(byte(0) * 2.5f, byte(1) * 1.875f, byte(2) & 3u);
        } else {
            PushMouseSample(600, 240, tick % 25 == 0 ? 1u << MOUSE_LEFT : 0u);
        }
        UpdateStage();
        Check(!stage.player || std::isfinite(stage.player->centerX), "the player left the number line");
        FinishStageTick();
    }
    Check(stage.area_index >= 1 && stage.area_index <= stage.area_count, "area index out of range");
    return 0;
}
