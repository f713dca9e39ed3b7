// window_test.cpp -- the game's resizable window in a process of its own: resizes coalesce, switches wait for the end of a frame, uploads only for a new context.
#include "shell/main_loop.h"
#include "shell/video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

int g_reloads = 0;
std::vector<float> g_scales;  // every scale the hook was told, in order

// The game's window, once per process: fitted to the desktop, resizable.
bool GameWindowUp() {
    static int up = -1;
    if (up >= 0) return up;
    up = 0;
    if (!std::getenv("DISPLAY")) return false;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    VideoHooks hooks;
    hooks.reloadTextures = [] { ++g_reloads; };
    hooks.pictureScale = [](float scale) { g_scales.push_back(scale); };
    SetVideoHooks(hooks);
    WindowPlan plan;
    plan.fitDesktop = true;
    PlanWindow(plan);
    InitVideo();
    up = SDL_GetVideoSurface() != nullptr;
    return up;
}

void PushResize(int w, int h) {
    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    e.resize.w = w;
    e.resize.h = h;
    SDL_PushEvent(&e);
}

void ExpectPicture(const PixelRect& want) {
    const PixelRect p = PictureRect();
    EXPECT_EQ(p.x, want.x);
    EXPECT_EQ(p.y, want.y);
    EXPECT_EQ(p.w, want.w);
    EXPECT_EQ(p.h, want.h);
}

}  // namespace

TEST(GameWindow, ABurstOfResizesIsOneModeSetAtTheNextTick) {
    if (!GameWindowUp()) GTEST_SKIP() << "no X display for an OpenGL window: " << SDL_GetError();
    ASSERT_FALSE(IsFullscreen());
    g_scales.clear();
    g_reloads = 0;
    PushResize(800, 600);
    PushResize(960, 720);
    PushResize(1000, 500);
    ASSERT_TRUE(PumpEvents());
    EXPECT_TRUE(g_scales.empty()) << "a mode set before the tick";
    ApplyWindowChanges();
    EXPECT_EQ(WindowedSize().w, 1000);
    EXPECT_EQ(WindowedSize().h, 500);
    ExpectPicture({167, 0, 666, 500});
    EXPECT_EQ(g_scales, std::vector<float>{666 / 640.0f}) << "one mode set for the whole burst";
    ApplyWindowChanges();
    EXPECT_EQ(g_scales.size(), 1u) << "and none at the next tick";
    EXPECT_EQ(g_reloads, 0) << "the GL context survives a resize: nothing is uploaded again";
}

TEST(GameWindow, ASwitchAskedForDuringAFrameWaitsForItsEnd) {
    if (!GameWindowUp()) GTEST_SKIP() << "no X display for an OpenGL window: " << SDL_GetError();
    PushResize(800, 800);
    ASSERT_TRUE(PumpEvents());
    ApplyWindowChanges();
    ExpectPicture({0, 100, 800, 600});
    g_reloads = 0;

    BeginPixelFrame();
    ToggleFullscreen();  // as the title's switch does, in the middle of its frame
    EXPECT_FALSE(IsFullscreen()) << "switched with half a frame drawn";
    EndPixelFrame();
    ApplyWindowChanges();
    ASSERT_TRUE(IsFullscreen());
    EXPECT_EQ(WindowedSize().w, 800) << "the window's size is kept for later";
    EXPECT_EQ(PictureRect().h, SDL_GetVideoSurface()->h) << "full screen: the picture as high as the screen";

    // The window system's resizes mean nothing in full screen.
    PushResize(700, 500);
    ASSERT_TRUE(PumpEvents());
    ApplyWindowChanges();
    EXPECT_TRUE(IsFullscreen());

    ToggleFullscreen();  // between frames: at once
    EXPECT_FALSE(IsFullscreen());
    EXPECT_EQ(WindowedSize().w, 800);
    EXPECT_EQ(WindowedSize().h, 800);
    ExpectPicture({0, 100, 800, 600});
    EXPECT_EQ(g_reloads, 0) << "the GL context survives the switches: nothing is uploaded again";
}
