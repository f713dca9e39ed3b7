// gl_test.cpp -- textures and text drawn in a real window and read back with glReadPixels.
#include "gfx/text.h"
#include "gfx/texture.h"
#include "gfx/video_hooks.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "shell/render.h"
#include "shell/video.h"

#include "fixtures.h"
#include "support/window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <string>

using namespace gfxtest;
namespace fs = std::filesystem;

namespace {

std::string FontFile() {
    const fs::path built = fs::path(ZUB_RUN_DIR) / "data" / "mt_tare_small.ttf";
    if (fs::exists(built)) return built.string();
    return "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";
}

using Rgba = std::array<int, 4>;

// The picture as the window shows it, w x h pixels.
struct Frame {
    int w = 640, h = 480;
    std::vector<uint8_t> pixels;
    // Logical screen coordinates (origin top-left, y down), through the picture's scale.
    Rgba At(int x, int y) const {
        const int px = x * w / 640, py = y * h / 480;
        const uint8_t* p = &pixels[static_cast<size_t>(((h - 1 - py) * w + px) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    bool Inked(int x, int y) const { return At(x, y)[0] > 96; }
};

Frame ReadFrame() {
    Frame f;
    glFinish();
    GLint picture[4];  // the viewport is the picture's rectangle in the window
    glGetIntegerv(GL_VIEWPORT, picture);
    f.w = picture[2];
    f.h = picture[3];
    f.pixels.resize(static_cast<size_t>(f.w) * f.h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(picture[0], picture[1], f.w, f.h, GL_RGBA, GL_UNSIGNED_BYTE, f.pixels.data());
    return f;
}

struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

Box InkBox(const Frame& f) {
    Box b;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (f.Inked(x, y)) {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
    return b;
}

// The frame the main loop draws in: one unit per pixel on the z = 0 plane.
void BeginFrame() {
    SetProjection(640, 480);
    glScalef(1000, 1000, 2.25f);
    glTranslatef(-320, -240, 0);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
}

void DrawQuad(unsigned texture, float x, float y, float size) {
    BindTexture(texture);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex3f(x, y, 0);
    glTexCoord2f(1, 0);
    glVertex3f(x + size, y, 0);
    glTexCoord2f(0, 1);
    glVertex3f(x, y + size, 0);
    glTexCoord2f(1, 1);
    glVertex3f(x + size, y + size, 0);
    glEnd();
    BindTexture(0);
}

float TextWidth(GlyphFont& font, std::u16string_view text) {
    float w = 0;
    for (char16_t c : text) {
        const GlyphRecord g = GetGlyph(font, c);
        w += font.drawHeight / static_cast<float>(font.fontHeight) * static_cast<float>(g.width);
    }
    return w;
}

void SavePng(const Frame& f, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, 640, 480, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 479; y >= 0; --y) png_write_row(png, &f.pixels[static_cast<size_t>(y * 640 * 4)]);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

}  // namespace

// The X and GL client libraries keep a few blocks until exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libGLX\nleak:libGL.so\nleak:libSDL-1.2\nleak:libubsan.so\n";
}

// One window for the whole suite, opened as the game opens it.
class GlWindow : public ::testing::Test {
protected:
    static inline bool ready = false;
    static inline std::string why;

    static void SetUpTestSuite() {
        fs::create_directories(ScratchDir() / "data");
        if (chdir(ScratchDir().c_str()) != 0) {
            why = "cannot enter the scratch folder";
            return;
        }
        // Only a real X display will do: SDL would otherwise fall back to a text-mode driver.
        setenv("SDL_VIDEODRIVER", "x11", 0);
        // The shared X server resets when its last client leaves, and refuses
        // connections meanwhile: try again for a couple of seconds.
        bool opened = false;
        for (int attempt = 0; attempt < 20 && !opened; ++attempt) {
            opened = SDL_Init(SDL_INIT_VIDEO) == 0;
            if (!opened) {
                why = std::string("no display: ") + SDL_GetError();
                SDL_Quit();
                usleep(100000);
            }
        }
        if (!opened) return;
        RegisterFontFile(FontFile());
        InstallGfxVideoHooks();
        InitVideo();
        ready = true;
    }
    static void TearDownTestSuite() {
        if (ready) {
            ShutdownVideo();
            SDL_Quit();
        }
        ready = false;
    }
    void SetUp() override {
        ZUB_REQUIRE_WINDOW(ready, why);
        BeginFrame();
    }
};

TEST_F(GlWindow, TextureDrawsAfterTogglingFullScreen) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    // 2 x 2 pictures: red, green / blue, white. The RGB one has rows padded to four bytes.
    const std::vector<uint8_t> quad = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    WriteFile(ScratchDir() / "quad.pam", Pam(2, 2, quad));
    ASSERT_TRUE(Convert("quad.pam", "", "PNG32:data/quad.png"));
    ASSERT_TRUE(Convert("quad.pam", "-alpha off", "PNG24:data/quad24.png"));

    const unsigned rgba = LoadTexture("data\\quad.png");
    const unsigned rgb = LoadTexture("data\\quad24.png");
    ASSERT_NE(rgba, 0u);
    ASSERT_NE(rgb, 0u);
    EXPECT_NE(rgba, rgb);
    EXPECT_EQ(LoadTexture("data\\quad.png"), rgba);
    EXPECT_NE(LoadTexture("data/quad.png"), rgba);  // another spelling is another entry

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        BeginFrame();
        DrawQuad(LoadTexture("data\\quad.png"), 100, 100, 64);
        DrawQuad(LoadTexture("data\\quad24.png"), 300, 100, 64);
        const Frame f = ReadFrame();
        for (int left : {100, 300}) {
            SCOPED_TRACE(left);
            const std::pair<int, int> at[] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
            const Rgba want[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            for (int i = 0; i < 4; ++i) {
                const Rgba got = f.At(left + at[i].first, 100 + at[i].second);
                for (int c = 0; c < 3; ++c)  // linear filtering mixes in a little of the neighbours
                    EXPECT_NEAR(got[c], want[i][c], 12) << "corner " << i << " channel " << c;
            }
        }
        // Text drawn now should look as it did before any switch.
        BeginFrame();
        SetTextSize(32);
        DrawTextAt(u"あA字", 200, 300, 0, 0);
        return ReadFrame();
    };
    const Frame before = check("before");
    ToggleFullscreen();
    EXPECT_TRUE(IsFullscreen());
    check("full screen");
    ToggleFullscreen();
    EXPECT_FALSE(IsFullscreen());
    const Frame after = check("back in the window");
    EXPECT_EQ(LoadTexture("data\\quad.png"), rgba);
    EXPECT_EQ(LoadTexture("data\\quad24.png"), rgb);
    EXPECT_FALSE(InkBox(before).empty());
    EXPECT_TRUE(before.pixels == after.pixels) << "text changed across the switches";
}

TEST_F(GlWindow, BadPicturesStillGetANameAndALogLine) {
    WriteFile(ScratchDir() / "data" / "empty.png", "");
    WriteFile(ScratchDir() / "data" / "cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18));
    WriteFile(ScratchDir() / "data" / "text.png", std::string(5000, 'x'));
    const char* names[] = {"data\\none.png", "data\\empty.png", "data\\cut.png", "data\\text.png", "data"};
    std::vector<unsigned> textures;
    for (const char* name : names) {
        const unsigned t = LoadTexture(name);
        EXPECT_NE(t, 0u) << name;
        EXPECT_EQ(LoadTexture(name), t) << name;
        textures.push_back(t);
    }
    std::sort(textures.begin(), textures.end());
    EXPECT_EQ(std::unique(textures.begin(), textures.end()), textures.end());

    std::cout.flush();
    const std::string log = ReadFile(ScratchDir() / "log.txt");
    for (const char* name : names) {
        const std::string line = Utf8ToCp932(std::string("Image:") + name + "を読み込みました\n");
        const size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << name;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << name << " logged twice";
    }
}

TEST_F(GlWindow, AlignmentPutsTheTextWhereAsked) {
    const std::u16string text = u"Tag字あ";
    SetTextSize(32);
    const float width = TextWidth(TextFont, text);
    ASSERT_GT(width, 60);

    auto inkOf = [&](int halign, int valign) {
        BeginFrame();
        DrawTextAt(text, 320, 240, halign, valign);
        return InkBox(ReadFrame());
    };
    const Box left = inkOf(0, 0);
    ASSERT_FALSE(left.empty());
    // Left and top aligned: the ink lies inside the cells that start at (x, y).
    EXPECT_GE(left.minX, 320);
    EXPECT_LE(left.maxX, 320 + width);
    EXPECT_GE(left.minY, 240);
    EXPECT_LT(left.maxY, 240 + 32);

    struct Case {
        int halign, valign;
        float dx, dy;
    };
    for (const Case& c : {Case{1, 0, -width, 0}, Case{2, 0, -width / 2, 0}, Case{0, 1, 0, -32}, Case{0, 2, 0, -16},
                          Case{2, 2, -width / 2, -16}}) {
        SCOPED_TRACE(testing::Message() << "halign " << c.halign << " valign " << c.valign);
        const Box b = inkOf(c.halign, c.valign);
        EXPECT_NEAR(b.minX, left.minX + c.dx, 1);
        EXPECT_NEAR(b.maxX, left.maxX + c.dx, 1);
        EXPECT_NEAR(b.minY, left.minY + c.dy, 1);
        EXPECT_NEAR(b.maxY, left.maxY + c.dy, 1);
    }
    // Right-aligned text ends at x: only the last glyph's margin and bearing lie between.
    const Box right = inkOf(1, 0);
    EXPECT_LT(right.maxX, 320);
    EXPECT_GT(right.maxX, 320 - 6);

    // At draw height 24 every glyph is three quarters of its rendered size.
    SetTextSize(24);
    const Box small = inkOf(0, 0);
    SetTextSize(32);
    EXPECT_NEAR(small.maxX - 320, (left.maxX - 320) * 0.75, 2);
    EXPECT_NEAR(small.maxY - 240, (left.maxY - 240) * 0.75, 2);

    // An empty string draws nothing and renders nothing.
    const int penX = TextFont.penX;
    BeginFrame();
    DrawTextAt(u"", 320, 240, 0, 0);
    EXPECT_TRUE(InkBox(ReadFrame()).empty());
    EXPECT_EQ(TextFont.penX, penX);
}

TEST_F(GlWindow, GlyphsFillPagesRowByRowAndRenderOnce) {
    GlyphFont font;
    CreateGlyphFont(font, FontFile(), "MT たれっぴ", 32, 16);
    ASSERT_NE(font.face, nullptr);
    ASSERT_EQ(font.pages.size(), 1u);

    // More distinct characters than one page holds.
    std::u16string many;
    for (char16_t c = u'あ'; c <= u'ん'; ++c) many += c;
    for (char16_t c = u'ア'; c <= u'ン'; ++c) many += c;
    ASSERT_GT(many.size(), 100u);
    for (char16_t c : many) GetGlyph(font, c);
    ASSERT_GE(font.pages.size(), 2u);

    // Rows start at 0 on the first page and at 1 on later ones, 33 pixels
    // apart; glyphs on a row touch; every byte of a glyph pixel is its coverage.
    const GlyphRecord first = font.glyphs.at(many[0]);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 0);
    const GlyphRecord* previous = nullptr;
    int firstOnSecondPage = -1;
    for (size_t i = 0; i < many.size(); ++i) {
        const GlyphRecord& g = font.glyphs.at(many[i]);
        EXPECT_EQ(g.bottom - g.top, 32);
        EXPECT_EQ(g.top % 33, g.page == 0 ? 0 : 1) << i;
        EXPECT_LE(g.right, 256);
        if (previous && previous->page == g.page) {
            EXPECT_EQ(g.left, previous->top == g.top ? previous->right : 1) << i;
        }
        if (g.page == 1 && firstOnSecondPage < 0) {
            firstOnSecondPage = static_cast<int>(i);
            EXPECT_EQ(g.left, 1);
            EXPECT_EQ(g.top, 1);
        }
        const DibImage& page = font.pages[static_cast<size_t>(g.page)].image;
        for (int y = g.top; y < g.bottom; ++y)
            for (int x = g.left; x < g.right; ++x) {
                const uint8_t* p = page.Row(y) + 4 * x;
                ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[2] == p[3]) << i;
            }
        previous = &g;
    }
    ASSERT_GT(firstOnSecondPage, 0);

    // One string mixing both pages draws both glyphs.
    const std::u16string mixed = {many[0], many[static_cast<size_t>(firstOnSecondPage)]};
    BeginFrame();
    DrawText(0, 0, font, mixed, 100, 100);
    const Frame f = ReadFrame();
    const GlyphRecord a = font.glyphs.at(mixed[0]);
    auto inkIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = 100; y < 132; ++y)
            for (int x = x0; x < x1; ++x) n += f.Inked(x, y);
        return n;
    };
    EXPECT_GT(inkIn(100, 100 + (a.right - a.left)), 20);
    EXPECT_GT(inkIn(100 + (a.right - a.left), 200), 20);

    // Drawing again renders nothing new.
    const auto glyphs = font.glyphs.size();
    const int penX = font.penX, penY = font.penY;
    const size_t pages = font.pages.size();
    BeginFrame();
    DrawText(2, 2, font, many, 320, 240);
    DrawText(2, 2, font, many, 320, 240);
    DrawText(1, 1, font, many, 320, 240);
    EXPECT_EQ(font.glyphs.size(), glyphs);
    EXPECT_EQ(font.penX, penX);
    EXPECT_EQ(font.penY, penY);
    EXPECT_EQ(font.pages.size(), pages);
    ReleaseFont(font);
    EXPECT_TRUE(font.pages.empty());
    EXPECT_TRUE(font.glyphs.empty());
}

// The measure without a window gives the widths the drawn text takes, at every size,
// and knows which characters the font has.
TEST_F(GlWindow, MeasuredWidthsAreTheDrawnOnes) {
    TextMeasure measure(FontFile());
    ASSERT_TRUE(measure.HasFace());
    const std::u16string texts[] = {u"Super Easy", u"ちょーかんたん", u"Tag字あ, nya!", u"の\u3000ひ",
                                    u"",           u"a\0hidden"};
    for (const float size : {12.0f, 24.0f, 32.0f, 40.0f})
        for (const std::u16string& text : texts) {
            SetTextSize(size);
            EXPECT_FLOAT_EQ(measure.Width(text, size), TextWidth(TextFont, text.substr(0, text.find(u'\0'))))
                << size << " " << text.size();
        }
    SetTextSize(32);
    // Right-aligned at 600, the ink ends just before 600 and begins where the measure says.
    BeginFrame();
    DrawTextAt(u"Super Easy", 600, 100, 1, 0);
    const Box box = InkBox(ReadFrame());
    EXPECT_NEAR(box.minX, 600 - measure.Width(u"Super Easy", 32), 3);

    for (const char16_t c : {u'A', u'~', u' ', u'あ', u'字', u'\u3000', u'…'})
        EXPECT_TRUE(measure.HasGlyph(c)) << int(c);
    for (const char16_t c : {char16_t{0x05D0}, char16_t{0xD83D}, char16_t{0xE000}})
        EXPECT_FALSE(measure.HasGlyph(c)) << int(c);
}

TEST(TextSteps, TheStepAtOrBelowTheScale) {
    const struct {
        float scale, step;
    } cases[] = {{0.5f, 1},  {1, 1},     {1.49f, 1}, {1.5f, 1.5f}, {1.6f, 1.5f}, {2, 2},
                 {2.25f, 2}, {2.99f, 2}, {3, 3},     {4, 4},       {4.5f, 4},    {40, 4}};
    for (const auto& c : cases) EXPECT_EQ(TextStepFor(c.scale), c.step) << c.scale;
}

// The ink of one glyph's cell on its page, in page pixels.
Box CellInk(const GlyphFont& font, const GlyphRecord& g) {
    Box b;
    const DibImage& page = font.pages[static_cast<size_t>(g.page)].image;
    for (int y = g.top; y < g.bottom; ++y)
        for (int x = g.left; x < g.right; ++x)
            if (page.Row(y)[4 * x] > 128) {
                b.minX = std::min(b.minX, x - g.left);
                b.maxX = std::max(b.maxX, x - g.left);
                b.minY = std::min(b.minY, y - g.top);
                b.maxY = std::max(b.maxY, y - g.top);
            }
    return b;
}

TEST_F(GlWindow, AStepRendersFinerGlyphsWithTheLayoutOfTheFontsOwnSize) {
    const std::u16string text = u"字あA gj";
    GlyphFont one;
    CreateGlyphFont(one, FontFile(), "MT たれっぴ", 32, 16);
    ASSERT_NE(one.face, nullptr);
    SetTextSize(32);
    BeginFrame();
    one.drawHeight = 32;
    DrawText(0, 0, one, text, 100, 200);
    const Box lineOne = InkBox(ReadFrame());
    for (float scale : {1.5f, 2.0f, 3.0f, 4.5f}) {
        SCOPED_TRACE(scale);
        const float step = TextStepFor(scale);
        GlyphFont font;
        CreateGlyphFont(font, FontFile(), "MT たれっぴ", 32, 16);
        EXPECT_TRUE(SetFontScale(font, scale));
        EXPECT_FALSE(SetFontScale(font, scale)) << "the same step again rebuilds nothing";
        EXPECT_EQ(font.step, step);
        EXPECT_EQ(font.pageSize, static_cast<int>(256 * step));
        ASSERT_EQ(font.pages.size(), 1u);
        EXPECT_EQ(font.pages[0].image.w, font.pageSize);
        for (char16_t c : text) {
            const GlyphRecord a = GetGlyph(one, c), b = GetGlyph(font, c);
            EXPECT_EQ(b.width, a.width) << "the layout of the font's own size, char " << int(c);
            EXPECT_EQ(b.bottom - b.top, static_cast<int>(std::ceil(32 * step)));
            // Rendered, not enlarged: the ink is the step's times as large (within the
            // rounding of both sizes' outlines to whole pixels).
            const Box inkA = CellInk(one, a), inkB = CellInk(font, b);
            if (inkA.empty()) continue;
            EXPECT_NEAR(inkB.maxX - inkB.minX + 1, (inkA.maxX - inkA.minX + 1) * step, 2.0 * step) << int(c);
            EXPECT_NEAR(inkB.maxY - inkB.minY + 1, (inkA.maxY - inkA.minY + 1) * step, 2.0 * step) << int(c);
            EXPECT_NEAR(inkB.minY, inkA.minY * step, 2.0 * step) << "the baseline stays, char " << int(c);
        }
        // Drawn at the same size, the line covers what the font's own size covers.
        BeginFrame();
        font.drawHeight = 32;
        DrawText(0, 0, font, text, 100, 200);
        const Box line = InkBox(ReadFrame());
        EXPECT_NEAR(line.minX, lineOne.minX, 1);
        EXPECT_NEAR(line.maxX, lineOne.maxX, 1);
        EXPECT_NEAR(line.minY, lineOne.minY, 1);
        EXPECT_NEAR(line.maxY, lineOne.maxY, 1);
        ReleaseFont(font);
    }
    ReleaseFont(one);
}

// Text magnified twice on screen: a 320 x 240 logical screen shown in the 640 x 480 window.
TEST_F(GlWindow, TextAtTwiceTheScaleIsRenderedThereNotEnlarged) {
    // Pixels of white text on black: fully inked against edge pixels. An enlarged
    // glyph has edges twice as wide as a rendered one of the same size.
    auto edgeShare = [](const Frame& f) {
        int full = 0, edge = 0;
        for (size_t i = 0; i < f.pixels.size(); i += 4) {
            full += f.pixels[i] >= 224;
            edge += f.pixels[i] > 32 && f.pixels[i] < 224;
        }
        return full ? static_cast<double>(edge) / full : 1e9;
    };
    auto drawTwice = [&](GlyphFont& font) {
        SetProjection(320, 240);
        glScalef(1000, 1000, 2.25f);
        glTranslatef(-160, -120, 0);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        font.drawHeight = 32;
        DrawText(0, 0, font, u"ゼダの旅 ABC", 10, 10);
        DrawText(0, 0, font, u"字あいう xyz", 10, 60);
        return ReadFrame();
    };
    GlyphFont enlarged, rendered;
    CreateGlyphFont(enlarged, FontFile(), "MT たれっぴ", 32, 16);
    CreateGlyphFont(rendered, FontFile(), "MT たれっぴ", 32, 16);
    SetFontScale(rendered, 2);
    const Frame blurred = drawTwice(enlarged), sharp = drawTwice(rendered);
    EXPECT_LT(edgeShare(sharp), 0.75 * edgeShare(blurred))
        << "edge pixels per inked pixel: " << edgeShare(sharp) << " rendered, " << edgeShare(blurred) << " enlarged";
    // The same lines either way.
    const Box a = InkBox(blurred), b = InkBox(sharp);
    EXPECT_NEAR(a.minX, b.minX, 2);
    EXPECT_NEAR(a.maxX, b.maxX, 2);
    EXPECT_NEAR(a.maxY, b.maxY, 2);
    ReleaseFont(enlarged);
    ReleaseFont(rendered);
}

TEST_F(GlWindow, FontWithoutAFileFallsBackOrDrawsNothing) {
    GlyphFont font;
    CreateGlyphFont(font, "data\\no-such-font.ttf", "MT たれっぴ", 32, 16);
    ASSERT_EQ(font.pages.size(), 1u);
    if (font.face) {  // fontconfig offered a Japanese face
        const GlyphRecord g = GetGlyph(font, u'字');
        EXPECT_GT(g.right - g.left, 16);
    }
    BeginFrame();
    DrawText(0, 0, font, u"テスト", 10, 10);  // must not crash either way
    ReleaseFont(font);
}

// Japanese text at the sizes the game uses, saved when ZUB_GFX_SHOT names a PNG file.
TEST_F(GlWindow, JapaneseTextSample) {
    BeginFrame();
    glClearColor(0.15f, 0.2f, 0.35f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const float sizes[] = {20, 24, 32};
    float y = 40;
    for (float size : sizes) {
        SetTextSize(size);
        DrawShadowText(0, u"ゼダの旅 ステージ1 のこりTIME123でクリアずみ", 20, y, 1, 1, 1);
        y += size + 14;
        DrawShadowText(2, u"かんたん ふつう むずかしい 「！？」", 320, y, 1.0f, 0.5f, 0.5f);
        y += size + 24;
    }
    SetTextSize(32);
    glColor4f(1, 1, 0.6f, 1);
    DrawTextAt(u"右寄せ ABC xyz 0123", 620, 440, 1, 1);
    const Frame f = ReadFrame();
    EXPECT_FALSE(InkBox(f).empty());
    if (const char* path = std::getenv("ZUB_GFX_SHOT")) SavePng(f, path);
}
