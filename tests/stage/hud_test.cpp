// hud_test.cpp -- the level's HUD in a real window: the clock's number, its red pulse in the last 20 seconds, the life bar.
#include "actors/actor.h"
#include "gfx/video_hooks.h"
#include "platform/fonts.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/render.h"
#include "shell/video.h"
#include "stage/stage.h"
#include "support/game_window.h"
#include "support/window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

struct Frame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480 * 4);
    Rgb At(int x, int y) const {
        const uint8_t* p = &pixels[static_cast<size_t>(((479 - y) * 640 + x) * 4)];
        return {p[0], p[1], p[2]};
    }
};

bool White(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }
bool Red(Rgb p) { return p.r > 200 && p.g < 80 && p.b < 80; }
bool Green(Rgb p) { return p.r < 60 && p.g > 200 && p.b < 60; }

// The clock's corner: left of the minimap, above the tunnel's view. Its text at the
// largest pulse stays inside.
constexpr int kClockW = 175, kClockH = 48;

// Where the clock's text lies: the box of its pixels in the top-left corner.
struct Box {
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1, count = 0;
    int height() const { return count ? maxY - minY + 1 : 0; }
};
Box Find(const Frame& f, bool (*match)(Rgb)) {
    Box b;
    for (int y = 0; y < kClockH; ++y)
        for (int x = 0; x < kClockW; ++x)
            if (match(f.At(x, y))) {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
                ++b.count;
            }
    return b;
}

// The clock's pixels as text, to compare two clocks.
std::string Clock(const Frame& f) {
    std::string s;
    for (int y = 0; y < kClockH; ++y)
        for (int x = 0; x < kClockW; ++x) s.push_back(White(f.At(x, y)) || Red(f.At(x, y)) ? '#' : '.');
    return s;
}

// One window, opened as the game opens it, and level 1 of the built data running
// in a scratch folder whose data/ is the built one (read only).
class Hud : public ::testing::Test {
protected:
    static inline bool ready = false;
    static inline std::string why;
    static inline std::string runDir;

    static void SetUpTestSuite() { ready = OpenGameWindowOnBuiltData(ZUB_RUN_DIR, "zub-hud", runDir, why); }
    static void TearDownTestSuite() { CloseGameWindowOnBuiltData(ready, runDir); }
    void SetUp() override {
        ZUB_REQUIRE_WINDOW(ready, why);
        // The mouse to the right, so that the aiming mark stays clear of the HUD.
        for (int i = 0; i < 8; ++i) PushMouseSample(600, 200, 0);
        StartLevel(1);
        ASSERT_NE(stage.player, nullptr);
    }

    // The stage drawn as the frame function draws it, without a tick of play.
    static Frame Draw() {
        PushMouseSample(600, 200, 0);
        BeginPixelFrame();
        RenderClear(0.2f, 0.2f, 0.2f);
        DrawStage();
        EndPixelFrame();
        Frame f;
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, f.pixels.data());
        return f;
    }
    static Frame DrawWithSecondsLeft(double seconds) {
        stage.elapsed_ms = StageTimeLimitMs() - static_cast<int>(seconds * 1000);
        return Draw();
    }
};

}  // namespace

// The clock shows the whole seconds left: the same second draws the same pixels, another
// second others, and fewer digits take less room. It stays white down to 20 seconds.
TEST_F(Hud, ClockShowsTheWholeSecondsLeft) {
    const std::string at95 = Clock(DrawWithSecondsLeft(95.5)), alsoAt95 = Clock(DrawWithSecondsLeft(95.001));
    EXPECT_TRUE(at95 == alsoAt95) << "95.5 s and 95.001 s both read 95";
    EXPECT_FALSE(Clock(DrawWithSecondsLeft(96)) == at95) << "96 s reads otherwise";
    EXPECT_FALSE(Clock(DrawWithSecondsLeft(94.999)) == at95) << "94.999 s reads 94";

    const Box full = Find(DrawWithSecondsLeft(180), White), two = Find(DrawWithSecondsLeft(42), White);
    ASSERT_GT(full.count, 50) << "no clock at the start";
    ASSERT_GT(two.count, 50);
    EXPECT_LE(full.minX, 20) << "the clock stands at the top left";
    EXPECT_GT(full.maxX - two.maxX, 8) << "TIME:180 is a digit wider than TIME:42";
    const Frame at20 = DrawWithSecondsLeft(20);
    EXPECT_GT(Find(at20, White).count, 50);
    EXPECT_EQ(Find(at20, Red).count, 0) << "still white at 20 s";
}

// Under 20 seconds the clock turns red and its text pulses in size from frame to frame;
// with 20 seconds or more again it is white at its own size.
TEST_F(Hud, ClockTurnsRedAndPulsesInTheLastTwentySeconds) {
    const Box white = Find(DrawWithSecondsLeft(25), White);
    ASSERT_GT(white.count, 50);
    std::vector<int> heights;
    for (int frame = 0; frame < 100; ++frame) {
        const Frame f = DrawWithSecondsLeft(19.5);
        EXPECT_EQ(Find(f, White).count, 0) << "frame " << frame;
        heights.push_back(Find(f, Red).height());
    }
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GT(*low, 0) << "no red clock";
    EXPECT_GE(*high - *low, 6) << "the red clock does not pulse";
    // It grows first, then shrinks: the tallest frame lies between two shorter ones.
    EXPECT_LT(heights.front(), *high);
    EXPECT_LT(heights.back(), *high);
    const Box again = Find(DrawWithSecondsLeft(25), White);
    EXPECT_EQ(again.height(), white.height()) << "back to its own size";
    EXPECT_EQ(Find(DrawWithSecondsLeft(25), Red).count, 0);
}

// The bar on rows 410 and 411 is green from x = 32 for the life left and red to x = 608;
// every blow the cat takes moves the boundary left.
TEST_F(Hud, LifeBarShrinksWithEveryBlow) {
    // Where green gives way to red, looked for right of the bar's words, which reach down to it.
    auto boundary = [](const Frame& f) {
        int x = 170;
        while (x < 608 && Green(f.At(x, 411))) ++x;
        return x;
    };
    auto expectBar = [&](const Frame& f, float life, const char* what) {
        const int edge = static_cast<int>(32 + 576 * std::max(life, 0.0f));
        EXPECT_NEAR(boundary(f), std::max(edge, 170), 1) << what;
        for (int x : {200, 300, 400, 500, 600})
            for (int y : {410, 411}) {
                if (std::abs(x - edge) <= 1) continue;
                const Rgb p = f.At(x, y);
                EXPECT_TRUE(x < edge ? Green(p) : Red(p)) << what << " at " << x << ", " << y;
            }
    };
    expectBar(Draw(), 1.0f, "full life");
    float life = 1.0f;
    for (int blow = 1; blow <= 3; ++blow) {
        stage.player->takeHit(Vec2{1, 0});  // a full blow: a tenth of the bar
        life -= 0.1f;
        EXPECT_NEAR(stage.player->life, life, 1e-5f);
        expectBar(Draw(), stage.player->life, "after a blow");
    }
    stage.player->life = 0.5f;
    expectBar(Draw(), 0.5f, "half");
    stage.player->life = -0.2f;
    expectBar(Draw(), 0.0f, "no life left: all red");
}
