// draw_test.cpp -- the tunnel, the exit glow, the cat, a shot and the effects drawn in a real window.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "actors/player.h"
#include "actors/shot.h"
#include "gfx/image.h"
#include "gfx/texture.h"
#include "gfx/video_hooks.h"
#include "shell/render.h"
#include "shell/video.h"
#include "support/window.h"
#include "support/world_fixture.h"

using namespace world_test;

namespace {

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

constexpr float kScale = 16;  // pixels per world unit
constexpr float kCameraX = 48, kCameraY = 15;

// One window for the suite; textures come from the built data directory when there is one.
class WorldDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        why_ = "no X display (run under xvfb-run)";
        if (!std::getenv("DISPLAY")) return;
        home_ = std::filesystem::current_path();
        if (std::filesystem::exists(std::filesystem::path(ZUB_RUN_DIR) / "data" / "ground.png"))
            std::filesystem::current_path(ZUB_RUN_DIR);
        InstallGfxVideoHooks();
        window_ = OpenTestWindow(why_);
    }
    static void TearDownTestSuite() {
        if (window_) DeleteTextures();
        SDL_Quit();
        window_ = false;
        if (!home_.empty()) std::filesystem::current_path(home_);
    }
    void SetUp() override {
        ZUB_REQUIRE_WINDOW(window_, why_);
        ResetWorld();
        PixelMap map(64, 32);
        for (int c = 0; c < 64; ++c) map.MarkRows(c, 6 + (c / 8) % 2, 24 - (c % 16 == 3 ? 2 : 0));
        map.Build(terrain);
    }

    // The main loop's frame transform (z = 0 one unit per pixel), then the camera.
    template <class Draw>
    void frame(Draw draw) {
        RenderDepthWrite(true);
        glClearDepth(1);
        RenderClear(0.2f, 0.2f, 0.2f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        glScalef(1000, 1000, 2.25f);
        glTranslatef(-320, -240, 0);
        RenderTranslate(320, 240, 0);
        RenderScale(kScale);
        RenderTranslate(-kCameraX, -kCameraY, 0);
        draw();
        glPopMatrix();
        glFinish();
    }
    static Rgb pixelAt(float wx, float wy) {
        const int x = static_cast<int>(320 + (wx - kCameraX) * kScale);
        const int y = static_cast<int>(240 + (wy - kCameraY) * kScale);
        unsigned char c[4] = {};
        glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
        return {c[0], c[1], c[2]};
    }
    // Set ZUB_WORLD_SHOTS to a folder to keep the frames for a look.
    static void keep(const char* name) {
        if (const char* dir = std::getenv("ZUB_WORLD_SHOTS")) WriteFramePng(std::string(dir) + "/" + name + ".png");
    }

    Terrain terrain;
    static inline bool window_ = false;
    static inline std::string why_;
    static inline std::filesystem::path home_;
};

bool IsClear(Rgb c) { return std::abs(c.r - 51) <= 2 && std::abs(c.g - 51) <= 2 && std::abs(c.b - 51) <= 2; }

}  // namespace

TEST_F(WorldDraw, TunnelFacesAndExitGlow) {
    frame([&] { DrawTerrain(terrain); });
    keep("terrain");
    const Rgb open = pixelAt(40, 15);
    EXPECT_TRUE(IsClear(open)) << open.r << "," << open.g << "," << open.b;
    // Just inside the floor's front face and the roof's: lit rock, not the background.
    EXPECT_FALSE(IsClear(pixelAt(40.5f, terrain.floor[40] + 0.6f)));
    EXPECT_FALSE(IsClear(pixelAt(40.5f, terrain.ceiling[40] - 0.6f)));
    // Deeper into the rock the face fades toward black.
    EXPECT_LT(pixelAt(40.5f, terrain.floor[40] + 4.0f).sum(), pixelAt(40.5f, terrain.floor[40] + 0.6f).sum() / 2);

    frame([&] {
        DrawTerrain(terrain);
        DrawExitGlow(terrain);
    });
    keep("exit_glow");
    const Rgb nearEnd = pixelAt(61.5f, 15), farFromEnd = pixelAt(53.5f, 15);
    EXPECT_GT(nearEnd.sum(), farFromEnd.sum() + 150);
    EXPECT_GT(farFromEnd.sum(), open.sum());
}

TEST_F(WorldDraw, CatShotAndEffects) {
    GameTerrain = terrain;
    PlayerCat cat;
    cat.placeAt({44, 18});
    Shot shot;
    shot.placeAt({52, 12});
    shot.setSize(0.5f);
    spawnBurst({0.5f, -0.3f}, 20, {48, 20}, smokePool, 0.5f, 0.5f);
    spawnBurst({-0.5f, -0.3f}, 20, {48, 20}, firePool, 0.5f, 0.5f);
    spawnShine({50, 16}, {1, 0}, 1);
    spawnPopText(u"ドオォン", {44, 16}, 1.0f, 0.5f, 0.5f, 0.5f);
    for (int i = 0; i < 3; ++i) StepEffects();
    frame([&] {
        DrawTerrain(terrain);
        shot.draw();
        cat.draw();
        DrawEffects();
    });
    keep("actors");
    EXPECT_FALSE(IsClear(pixelAt(44, 18))) << "the cat";
    EXPECT_FALSE(IsClear(pixelAt(52, 12))) << "the shot";
    EXPECT_TRUE(IsClear(pixelAt(36, 12))) << "open tunnel";
    GameTerrain = Terrain{};
}
