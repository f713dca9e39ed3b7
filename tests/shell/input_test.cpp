// input_test.cpp -- the mouse ring, event draining with the key chords, and the loop's pacing.
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/video.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

// No window needed: the dummy driver leaves the key state array as the test sets it.
class DummyVideo : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    // No SDL_Quit: it would unload the GL driver before the leak check could name its frames.
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new DummyVideo);

void SetKeys(bool lalt, bool ralt, bool ret, bool esc) {
    Uint8* keys = SDL_GetKeyState(nullptr);
    keys[SDLK_LALT] = lalt;
    keys[SDLK_RALT] = ralt;
    keys[SDLK_RETURN] = ret;
    keys[SDLK_ESCAPE] = esc;
}

}  // namespace

TEST(MouseRing, KeepsEightSamplesAndOnlyTheTwoButtonBits) {
    for (int i = 1; i <= 10; ++i) PushMouseSample(float(i), float(-i), i % 2 ? 1u << MOUSE_LEFT : 0u);
    EXPECT_EQ(MousePosAgo(0).x, 10.0f);
    EXPECT_EQ(MousePosAgo(1).y, -9.0f);
    EXPECT_EQ(MousePosAgo(7).x, 3.0f);
    EXPECT_EQ(MousePosAgo(8).x, MousePosAgo(0).x);  // n is taken modulo 8
    EXPECT_EQ(MousePosAgo(9).x, MousePosAgo(1).x);
    // A click: left set one tick ago, clear now.
    EXPECT_FALSE(MouseButtonAgo(MOUSE_LEFT, 0));
    EXPECT_TRUE(MouseButtonAgo(MOUSE_LEFT, 1));
    PushMouseSample(0, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(MouseButtonAgo(MOUSE_LEFT, 0));
    EXPECT_TRUE(MouseButtonAgo(MOUSE_RIGHT, 0));
    EXPECT_FALSE(MouseButtonAgo(2, 0)) << "no other bit is ever set";
    EXPECT_FALSE(MouseButtonAgo(31, 0));
    EXPECT_THROW(MouseButtonAgo(32, 0), std::out_of_range);
    EXPECT_THROW(MouseButtonAgo(-1, 0), std::out_of_range);
}

TEST(MouseRing, SdlMaskMapsLeftAndRightAndIgnoresMiddle) {
    EXPECT_EQ(MouseBitsFromSdlMask(SDL_BUTTON(SDL_BUTTON_LEFT)), 1u << MOUSE_LEFT);
    EXPECT_EQ(MouseBitsFromSdlMask(SDL_BUTTON(SDL_BUTTON_RIGHT)), 1u << MOUSE_RIGHT);
    EXPECT_EQ(MouseBitsFromSdlMask(SDL_BUTTON(SDL_BUTTON_MIDDLE)), 0u);
    EXPECT_EQ(MouseBitsFromSdlMask(0xFF), (1u << MOUSE_LEFT) | (1u << MOUSE_RIGHT));
}

TEST(PumpEvents, LoopWithoutVideoNeverDrawsAndEscapeEnds) {
    ASSERT_FALSE(VideoReady());
    static int frames = 0;
    SetKeys(false, false, false, true);
    RunMainLoop([] { ++frames; });
    EXPECT_EQ(frames, 0);
    SetKeys(false, false, false, false);
}

TEST(PumpEvents, AltReturnSwitchesOncePerPressOfTheChord) {
    // Without a window a switch only flips the state, which counts the switches.
    ASSERT_FALSE(VideoReady());
    struct Step {
        bool lalt, ralt, ret;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // key state at successive drains
        int toggles;
    } cases[] = {
        {"chord held for many drains", {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {0, 0, 0}}, 1},
        {"alt held, return tapped thrice",
         {{1, 0, 0}, {1, 0, 1}, {1, 0, 0}, {1, 0, 1}, {1, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 0}},
         3},
        {"return held, alt tapped twice", {{0, 0, 1}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {0, 1, 1}, {0, 0, 0}}, 2},
        {"right alt", {{0, 1, 1}, {0, 0, 0}}, 1},
        {"switching alt keys keeps the chord down", {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 0}}, 1},
        {"return alone", {{0, 0, 1}, {0, 0, 0}, {0, 0, 1}}, 0},
    };
    for (const Case& c : cases) {
        SetKeys(false, false, false, false);
        PumpEvents();
        int toggles = 0;
        for (const Step& s : c.steps) {
            SetKeys(s.lalt, s.ralt, s.ret, false);
            const bool before = IsFullscreen();
            EXPECT_TRUE(PumpEvents()) << c.name;
            toggles += IsFullscreen() != before;
        }
        EXPECT_EQ(toggles, c.toggles) << c.name;
    }
    SetKeys(false, false, false, false);
    PumpEvents();
}

TEST(PumpEvents, EscapeOrCloseEndsTheGame) {
    SetKeys(false, false, false, true);
    EXPECT_FALSE(PumpEvents());
    SetKeys(false, false, false, false);
    EXPECT_TRUE(PumpEvents());

    // The close event ends at once and leaves later events queued.
    SDL_Event quit{}, user{};
    quit.type = SDL_QUIT;
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&quit);
    SDL_PushEvent(&user);
    EXPECT_FALSE(PumpEvents());
    SDL_Event left{};
    ASSERT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_USEREVENT);

    // Escape pressed and let go again between two drains (the key state shows
    // nothing by then) ends the game too.
    SDL_Event down{}, up{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_ESCAPE;
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    EXPECT_FALSE(PumpEvents());
    while (SDL_PollEvent(&left)) {}
    EXPECT_TRUE(PumpEvents());
}
