// gfx_bench.cpp -- the per-draw costs of the graphics resources: a texture-cache hit and a line of known text.
#include "gfx/image.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "gfx/video_hooks.h"
#include "platform/fonts.h"
#include "shell/video.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Opens the display once per process: the static is set by the first call only, so every later
// benchmark gets the same answer without a second SDL_Init. Because setenv's last argument is 0,
// the x11 driver is chosen only when the environment names none.
bool OpenWindow() {
    static const bool open = [] {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        // The built data's font is registered when it exists; otherwise a system font path is
        // used.
        const std::filesystem::path built = std::filesystem::path(ZUB_RUN_DIR) / "data" / "mt_tare_small.ttf";
        RegisterFontFile(std::filesystem::exists(built) ? built.string()
                                                        : "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf");
        InstallGfxVideoHooks();
        InitVideo();
        return true;
    }();
    return open;
}

// A cache as full as the game's: its own pictures plus the puppets' parts.
void FillCache() {
    const char* names[] = {"data\\title.png",     "data\\ground.png",     "data\\target.png", "data\\mes.png",
                           "data\\zeda_face.png", "data\\zeda_face3.png", "data\\smoke.png",  "data\\fire.png",
                           "data\\ref.png",       "data\\bl.png",         "data\\cannon.png", "data\\cat.png"};
    for (const char* name : names) LoadTexture(name);
    // Twelve named pictures plus sixty part names, so the lookup timed below runs with 72 names
    // already requested.
    for (int i = 0; i < 60; ++i) LoadTexture("data\\puppets\\part" + std::to_string(i) + ".png");
}

void BM_TextureCacheHit(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    FillCache();
    // part42 was among the names FillCache requested, so each iteration repeats a lookup of a name
    // already asked for.
    for (auto _ : state) benchmark::DoNotOptimize(LoadTexture("data\\puppets\\part42.png"));
}
BENCHMARK(BM_TextureCacheHit);

void BM_DrawTextKnownLine(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    const std::u16string line = u"のこりTIME123でクリアずみ ABC";  // 20 code units
    SetTextSize(24);
    glColor4f(1, 1, 1, 1);
    DrawTextAt(line, 16, 100, 0, 0);  // renders the glyphs once
    int n = 0;
    for (auto _ : state) {
        DrawTextAt(line, 16, 100, 0, 0);
        if (++n % 1000 == 0) glFinish();  // keep the command buffer from growing without bound
    }
    glFinish();
    state.counters["chars"] = static_cast<double>(line.size());
}
BENCHMARK(BM_DrawTextKnownLine);

void BM_DrawShadowTextCentred(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    const std::u16string line = u"のこりTIME123でクリアずみ ABC";
    SetTextSize(24);
    // The call before the loop takes the line's one-time work out of the timing, as the plain text
    // benchmark does.
    DrawShadowText(2, line, 320, 100, 1, 0.5f, 0.5f);
    int n = 0;
    for (auto _ : state) {
        DrawShadowText(2, line, 320, 100, 1, 0.5f, 0.5f);
        if (++n % 1000 == 0) glFinish();
    }
    glFinish();
}
BENCHMARK(BM_DrawShadowTextCentred);

// Reading an area bitmap the size the areas use, as entering an area does.
void BM_ReadBmpAndConvert(benchmark::State& state) {
    DibImage image;
    Create(image, 2048, 480, 24);
    std::string file = "BM";
    auto put = [&file](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) file.push_back(static_cast<char>(v >> (8 * i)));
    };
    // The header is built field by field in little-endian order: these eight zero bytes are the
    // file size and the reserved field.
    put(0, 8);
    // 54 is the pixel offset, 14 bytes of file header plus the 40-byte info header that follows.
    put(54, 4);
    put(40, 4);
    put(2048, 4);
    put(480, 4);
    put(1, 2);
    put(24, 2);
    // Compression, image size, the two resolutions and the two colour counts, six zero fields of
    // four bytes, which bring the header to 2 + 8 + 4 + 4 + 4 + 4 + 2 + 2 + 24 = 54 bytes.
    put(0, 24);
    // The pixel rows are sized from the stride that Create gave the image, so the data matches
    // what ReadBmp expects for 2048 x 480 at 24 bits.
    file.append(static_cast<size_t>(image.stride) * 480, '\x40');
    for (auto _ : state) {
        // A fresh stream each iteration, because reading consumes the previous one; the image
        // itself is reused.
        std::istringstream in(file);
        ReadBmp(image, in);
        ConvertDepth(image, 32);
        benchmark::DoNotOptimize(image.bits);
    }
}
BENCHMARK(BM_ReadBmpAndConvert)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
