// draw_test.cpp -- puppets drawn in a real window: placement, mirroring, opacity and drawing order.
#include "fixture.h"

#include "gfx/image.h"
#include "gfx/texture.h"
#include "shell/render.h"
#include "shell/video.h"
#include "support/window.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

// One game window per test process, drawn with the game's own projection.
class PuppetDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        why_ = "no X display (run under xvfb-run)";
        if (!std::getenv("DISPLAY")) return;
        window_ = OpenTestWindow(why_);
    }
    static void TearDownTestSuite() {
        if (window_) DeleteTextures();
        SDL_Quit();
        window_ = false;
    }
    void SetUp() override { ZUB_REQUIRE_WINDOW(window_, why_); }

    // A frame as the main loop makes it (z = 0 one unit per pixel, y down),
    // then a camera of 10 pixels per world unit centred on the world origin.
    static void drawFrame(Puppet& p, float alpha = 1.0f) {
        RenderClear(0, 0, 0);
        glPushMatrix();
        glScalef(1000, 1000, 2.25f);
        glTranslatef(-320, -240, 0);
        RenderTranslate(320, 240, 0);
        RenderScale(10);
        drawPuppet(p, 0, alpha);
        glPopMatrix();
        glFinish();
    }
    static Rgb pixel(int x, int y) {
        unsigned char c[4] = {};
        glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
        return {c[0], c[1], c[2]};
    }

    static bool window_;
    static std::string why_;
};
bool PuppetDraw::window_ = false;
std::string PuppetDraw::why_;

::testing::AssertionResult looksLike(Rgb got, Rgb want, int tolerance = 8) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << "," << got.g << "," << got.b << ") wanted (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

// A 4 x 4 texture: the left two columns and the right two columns in two colours.
void writeTexture(const std::string& gameName, Rgb left, Rgb right) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Rgb c = x < 2 ? left : right;
            px.insert(px.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
        }
    std::string native = gameName;
    for (char& ch : native)
        if (ch == '\\') ch = '/';
    RunDir::write(gameName, "");  // makes the directories
    ASSERT_TRUE(WritePng(native, px.data(), 4, 4, 4));
}

// A part 2 units square around its body (20 pixels in these frames), u to the
// right and v down.
std::string partText(const std::string& texture) {
    return "{ texture = " + texture +
           ", pic_frame = [ {x=-1,y=1,u=0,v=0}, {x=-1,y=-1,u=0,v=1},"
           " {x=1,y=-1,u=1,v=1}, {x=1,y=1,u=1,v=0} ] }";
}

// World position of a screen pixel in these frames.
Vec2 at(float px, float py) { return {(px - 320) / 10, (py - 240) / 10}; }

TEST_F(PuppetDraw, PartAppearsOnItsBodyAndMirrorsAfterFlip) {
    RunDir run;
    writeTexture("data\\puppets\\d\\split.png", kRed, kBlue);
    RunDir::write("data\\puppets\\d\\p.part", partText("split.png"));
    RunDir::write("data\\puppets\\d\\0.model", "{ parts = [p.part] }");
    Puppet p;
    loadModel(p, "data\\puppets\\d\\0.model");
    // The first frame after placing the puppet already shows it in place.
    shiftPuppet(p, at(200, 150));
    drawFrame(p);
    EXPECT_TRUE(looksLike(pixel(195, 150), kRed));
    EXPECT_TRUE(looksLike(pixel(205, 150), kBlue));
    EXPECT_TRUE(looksLike(pixel(195, 143), kRed));
    EXPECT_TRUE(looksLike(pixel(200, 165), kBlack));  // below the 20-unit picture
    EXPECT_TRUE(looksLike(pixel(100, 150), kBlack));
    // Parts test depth but never write it.
    float depth = 0;
    glReadPixels(200, 479 - 150, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);

    // The picture crosses over to the swapped corners within a few frames.
    flipPuppet(p);
    for (int i = 0; i < 6; ++i) drawFrame(p);
    EXPECT_TRUE(looksLike(pixel(195, 150), kBlue));
    EXPECT_TRUE(looksLike(pixel(205, 150), kRed));
    EXPECT_TRUE(looksLike(pixel(200, 165), kBlack));
}

TEST_F(PuppetDraw, OpacityHalfBlendsAndColourIsRestored) {
    RunDir run;
    writeTexture("data\\puppets\\h\\red.png", kRed, kRed);
    RunDir::write("data\\puppets\\h\\p.part", partText("red.png"));
    RunDir::write("data\\puppets\\h\\0.model", "{ parts = [p.part] }");
    Puppet p;
    loadModel(p, "data\\puppets\\h\\0.model");
    shiftPuppet(p, at(320, 240));
    drawFrame(p, 0.5f);
    EXPECT_TRUE(looksLike(pixel(320, 240), {128, 0, 0}, 3));
    float colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);

    drawFrame(p, 1.0f);
    EXPECT_TRUE(looksLike(pixel(320, 240), kRed));
}

TEST_F(PuppetDraw, LaterPartCoversEarlierOne) {
    RunDir run;
    writeTexture("data\\puppets\\o\\red.png", kRed, kRed);
    writeTexture("data\\puppets\\o\\blue.png", kBlue, kBlue);
    RunDir::write("data\\puppets\\o\\r.part", partText("red.png"));
    RunDir::write("data\\puppets\\o\\b.part", partText("blue.png"));
    struct Case {
        const char* model;
        Rgb top;
    };
    const Case cases[] = {{"{ parts = [r.part, b.part] }", kBlue}, {"{ parts = [b.part, r.part] }", kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        RunDir::write("data\\puppets\\o\\0.model", c.model);
        Puppet p;
        loadModel(p, "data\\puppets\\o\\0.model");
        shiftPuppet(p, at(100, 400));
        drawFrame(p);
        EXPECT_TRUE(looksLike(pixel(100, 400), c.top));
    }
}

}  // namespace
