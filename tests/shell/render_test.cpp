// render_test.cpp -- the projection and frame transform put z = 0 on screen pixels; blend modes and helpers.
#include "shell/render.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/video.h"
#include "support/window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

struct Pixel {
    int r, g, b;
};
// Window coordinates, origin top-left.
Pixel ReadPixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

void (*g_draw)() = nullptr;
void (*g_check)() = nullptr;
void OneFrame() {
    g_draw();
    glFinish();
    g_check();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}
// One tick of the real main loop: the frame transform is the loop's own.
void RunOneFrame(void (*draw)(), void (*check)()) {
    g_draw = draw;
    g_check = check;
    RunMainLoop(OneFrame);
}

// Opened once per process: the other suites here may have started SDL on the dummy driver.
bool WindowUp() {
    static int up = -1;
    if (up >= 0) return up;
    up = 0;
    if (!std::getenv("DISPLAY")) return false;
    unsetenv("SDL_VIDEODRIVER");
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // A shared X server now and then refuses one of several clients that connect
    // at the same moment; a moment later it accepts.
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        if (attempt > 0) SDL_Delay(100);
        opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!opened) return false;
    InitVideo();
    up = SDL_GetVideoSurface() != nullptr;
    return up;
}

}  // namespace

TEST(Render, PixelSpaceDepthAndBlending) {
    ZUB_REQUIRE_WINDOW(WindowUp(), SDL_GetError());
    RunOneFrame(
        [] {
            RenderClear(0, 0, 1);
            RenderColor(1, 0, 0, 1);
            RenderRect(100, 50, 20, 10);  // pixels 100..119 x 50..59
            // At depth 100 a point is 1000 / (1000 - 225) times as far from the centre.
            RenderTranslate(0, 0, 100);
            RenderColor(0, 1, 0, 1);
            RenderRect(420, 240, 10, 10);  // x 449.0 .. 461.9 on screen
            RenderTranslate(0, 0, -100);
            // Blending: 1 is alpha over, 2 adds.
            RenderColor(0.5f, 0, 0, 1);
            RenderRect(0, 400, 10, 10);
            RenderBlend(2);
            RenderColor(0.25f, 0, 0, 1);
            RenderRect(0, 400, 10, 10);
            RenderBlend(1);
            RenderColor(1, 1, 1, 0.5f);
            RenderRect(20, 400, 10, 10);
            RenderBlend(0);
            // A quarter turn (in the game's pi) around (600, 100) makes a wide bar tall.
            RenderColor(1, 1, 0, 1);
            RenderTranslate(600, 100, 0);
            RenderRotateZ(3.14159f / 2);
            RenderRect(-15, -2, 30, 4);
        },
        [] {
            auto near = [](Pixel p, int r, int g, int b) {
                return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
            };
            EXPECT_TRUE(near(ReadPixel(100, 50), 255, 0, 0));
            EXPECT_TRUE(near(ReadPixel(119, 59), 255, 0, 0));
            EXPECT_TRUE(near(ReadPixel(99, 55), 0, 0, 255));
            EXPECT_TRUE(near(ReadPixel(110, 60), 0, 0, 255));
            EXPECT_TRUE(near(ReadPixel(455, 245), 0, 255, 0));
            EXPECT_TRUE(near(ReadPixel(446, 245), 0, 0, 255)) << "depth magnifies away from the centre";
            EXPECT_TRUE(near(ReadPixel(425, 245), 0, 0, 255));
            EXPECT_TRUE(near(ReadPixel(5, 405), 191, 0, 0));
            EXPECT_TRUE(near(ReadPixel(25, 405), 128, 128, 255));
            EXPECT_TRUE(near(ReadPixel(600, 110), 255, 255, 0));
            EXPECT_TRUE(near(ReadPixel(610, 100), 0, 0, 255));
        });
}

TEST(Render, LoopResetsStateBeforeEveryFrame) {
    ZUB_REQUIRE_WINDOW(WindowUp(), SDL_GetError());
    RunOneFrame(
        [] {
            RenderBlend(2);
            RenderDepthTest(true);
            RenderDepthWrite(true);
            BindTexture(7);
            RenderColor(0, 0, 0, 0);
        },
        [] {});
    RunOneFrame([] {},
                [] {
                    EXPECT_FALSE(glIsEnabled(GL_BLEND));
                    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
                    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
                    GLboolean mask = GL_TRUE;
                    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
                    EXPECT_FALSE(mask);
                    float c[4];
                    glGetFloatv(GL_CURRENT_COLOR, c);
                    EXPECT_EQ(c[0] + c[1] + c[2] + c[3], 4.0f);
                });
}

// Ticks start 20 ms apart, each with one mouse sample; a tick that ran late is not
// made up: the next starts at once and the ones after it are 20 ms apart again.
TEST(MainLoop, RunsFiftyTicksASecondWithoutCatchingUp) {
    ZUB_REQUIRE_WINDOW(WindowUp(), SDL_GetError());
    EXPECT_EQ(FrameRate, 50);
    using Clock = std::chrono::steady_clock;
    static std::vector<Clock::time_point> starts;
    static std::vector<int> samplesTaken;  // how many samples ago the marker lies, per tick
    starts.clear();
    samplesTaken.clear();
    // A marker no real pointer gives: each tick must push exactly one sample past it.
    PushMouseSample(-5, -5, 0);
    RunMainLoop([] {
        starts.push_back(Clock::now());
        int ago = 0;
        while (ago < 8 && MousePosAgo(ago).x != -5) ++ago;
        samplesTaken.push_back(ago);
        if (starts.size() == 3) SDL_Delay(100);  // the third tick runs five ticks long
        if (starts.size() == 7) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    ASSERT_EQ(starts.size(), 7u);
    EXPECT_EQ(samplesTaken, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // The times are taken inside the frame, a little after each tick's start and by a
    // varying amount, so ticks are measured over spans of several.
    auto spanMs = [](size_t from, size_t to) {
        return std::chrono::duration<double, std::milli>(starts[to] - starts[from]).count();
    };
    EXPECT_GE(spanMs(0, 2), 30) << "two ticks take 40 ms";
    EXPECT_GE(spanMs(2, 3), 100) << "the long tick";
    // A loop that caught up would run the next ticks back to back to win the time back.
    EXPECT_GE(spanMs(3, 6), 40) << "three ticks after the late one take 60 ms";
}
