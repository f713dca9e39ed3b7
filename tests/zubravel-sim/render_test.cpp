// render_test.cpp -- a frame of a fixture level drawn by the simulator's --render and read back from its PNG.
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

bool ReadPng(const std::string& file, Image& img) {
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&pi, file.c_str())) return false;
    pi.format = PNG_FORMAT_RGB;
    img.w = pi.width;
    img.h = pi.height;
    img.rgb.resize(PNG_IMAGE_SIZE(pi));
    return png_image_finish_read(&pi, nullptr, img.rgb.data(), 0, nullptr) != 0;
}

// Pixels in the rectangle for which the test holds.
template <class F>
int Count(const Image& img, int x0, int y0, int x1, int y1, F&& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = img.at(x, y);
            n += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    return n;
}

TEST(SimRender, AFrameShowsTerrainCatHudAndMinimap) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    // No pictures in the fixture: terrain and cat draw in plain colours, which the checks below rely on.
    FixtureLevel f;
    f.write("level", "{ area = 1 }");
    f.write("msg", "{}");
    // A low tunnel that climbs toward the right, 120 columns: floor and roof both in view.
    std::vector<int> floor, ceiling;
    for (int c = 0; c < 120; ++c) {
        floor.push_back(33 - c / 8);
        ceiling.push_back(25 - c / 10);
    }
    f.writeBitmap(1, floor, ceiling, 60);
    f.write("1.area", "{ type = 2, posx = 30, messages = [ \"\x82\xcd\x82\xa2\" ] }");
    std::string shot = f.path("frame.png");
    // The X and GL libraries keep allocations until exit; leak checks belong to the headless runs.
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "100", "--render", "--shot", "100:" + shot},
                        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"");
    ASSERT_EQ(run.status, 0) << run.err;
    Json last = run.last();
    EXPECT_TRUE(last.has("frame_us"));
    Image img;
    ASSERT_TRUE(ReadPng(shot, img));
    ASSERT_EQ(img.w, 640);
    ASSERT_EQ(img.h, 480);
    if (const char* keep = std::getenv("ZUB_KEEP_SHOT"))
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);

    auto red = [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; };
    auto bright = [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; };
    auto green = [](int r, int g, int b) { return g > 150 && r < 80 && b < 80; };
    auto notClear = [](int r, int g, int b) { return std::abs(r - 51) + std::abs(g - 51) + std::abs(b - 51) > 30; };
    // "LIFE FORCE" in red above the life bar; the bar itself, all green at full life.
    EXPECT_GT(Count(img, 46, 390, 200, 416, red), 40);
    EXPECT_GT(Count(img, 40, 409, 600, 413, green), 500);
    // "TIME:177" in white at the top left.
    EXPECT_GT(Count(img, 14, 2, 130, 32, bright), 30);
    // The minimap, centred and two pixels per column: its grey outline spans 2 W = 238 pixels.
    // Its lines are one pixel thin: brighter than the picture three rows above and below.
    auto thinLines = [&](int x) {
        int n = 0;
        for (int y = 8; y < 100; ++y) {
            int v = img.at(x, y)[1];
            if (v > img.at(x, y - 3)[1] + 25 && v > img.at(x, y + 3)[1] + 25) ++n;
        }
        return n;
    };
    for (int x : {230, 320, 400}) EXPECT_GE(thinLines(x), 1) << "minimap at x " << x;
    for (int x : {150, 480}) EXPECT_EQ(thinLines(x), 0) << "outside the minimap at x " << x;
    // The cat at the centre of the screen, the ground under it and the roof above.
    EXPECT_GT(Count(img, 300, 220, 340, 260, bright), 800);
    EXPECT_GT(Count(img, 0, 300, 640, 400, notClear), 40000);
    EXPECT_GT(Count(img, 0, 60, 640, 200, notClear), 1000);
}

}  // namespace

namespace {

TEST(SimRender, CompletionFadesToWhiteWithItsWordAndClosingLine) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    FixtureLevel f;
    f.write("level", "{ area = 1 }");
    f.write("msg", "{ complete = [ \"\x82\xa8\x82\xed\x82\xe8\" ] }");  // "おわり"
    f.writeFlatBitmap(1, 60);
    f.write("1.area", "{ posx = 57 }");  // on the exit: complete at once
    std::ofstream(f.path("in")) << "1 320 240 0\n20 320 240 1\n21 320 240 0\n";
    std::string shot = f.path("end.png");
    // Zoom grows by one a tick from 40: the fade starts at 100 and is 0.5 at 250.
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", "210", "--render", "--input", f.path("in"),
                         "--shot", "210:" + shot},
                        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.last()["state"].num(), 2);
    Image img;
    ASSERT_TRUE(ReadPng(shot, img));
    if (const char* keep = std::getenv("ZUB_KEEP_SHOT"))
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    auto red = [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; };
    auto black = [](int r, int g, int b) { return r < 40 && g < 40 && b < 40; };
    auto whitish = [](int r, int g, int b) { return r > 120 && g > 120 && b > 120; };
    // "COMPLETE!" centred on the screen, red with a black shadow.
    EXPECT_GT(Count(img, 250, 236, 390, 270, red), 60);
    EXPECT_GT(Count(img, 250, 236, 390, 270, black), 20);
    EXPECT_EQ(Count(img, 0, 236, 200, 270, red), 0);
    // The closing line in black in the message window.
    EXPECT_GT(Count(img, 90, 434, 200, 470, black), 40);
    // Most of the screen has gone pale.
    EXPECT_GT(Count(img, 0, 64, 640, 380, whitish), 640 * 316 / 2);
}

}  // namespace
