// title_test.cpp -- the title screen in a real window: hit rectangles, the click rule, the pressed look, unlocking, and leaving the stage.
#include "frontend/frontend.h"
#include "frontend/save.h"
#include "frontend/settings.h"
#include "gfx/text.h"
#include "gfx/video_hooks.h"
#include "language/language.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/video.h"
#include "stage/message.h"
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

TEST(ClearTimeText, WholeSecondsTruncatedTowardZero) {
    const struct {
        int ms;
        std::u16string text;
    } cases[] = {
        {95500, u"のこりTIME95でクリアずみ"},         {12345, u"のこりTIME12でクリアずみ"},
        {180000, u"のこりTIME180でクリアずみ"},       {999, u"のこりTIME0でクリアずみ"},
        {-999, u"のこりTIME0でクリアずみ"},  // a corrupt save is shown as it is
        {-1500, u"のこりTIME-1でクリアずみ"},         {INT_MAX, u"のこりTIME2147483でクリアずみ"},
        {INT_MIN, u"のこりTIME-2147483でクリアずみ"},
    };
    for (const auto& c : cases) EXPECT_TRUE(ClearTimeText(c.ms) == c.text) << c.ms;
}

// The original's own words fit where the title and the message window show them.
TEST(TitleRooms, TheOriginalWordsFit) {
    const fs::path font = fs::path(ZUB_RUN_DIR) / "data" / "mt_tare_small.ttf";
    if (!fs::exists(font)) GTEST_SKIP() << "no built font at " << font;
    TextMeasure measure(font.string());
    ASSERT_TRUE(measure.HasFace());
    GameText words = OriginalText();
    for (const StringsEntry& e : StringsEntries()) {
        const std::u16string& text = e.text(words);
        for (char16_t c : text) EXPECT_TRUE(measure.HasGlyph(c)) << StringsEntryName(e) << " U+" << std::hex << int(c);
        const TextRoom room = TitleRoom(e.place);
        if (e.place == TextPlace::MessageLine) {
            EXPECT_LE(measure.Width(text, kMessageTextSize), kMessageFrameRight - kMessageTextLeft)
                << StringsEntryName(e);
        } else if (room.size > 0 && e.place != TextPlace::ClearTime) {
            EXPECT_LE(measure.Width(text, room.size), room.right - room.left) << StringsEntryName(e);
        }
    }
    // A stored time of three digits ends before the longest name of its row begins.
    const TextRoom clear = TitleRoom(TextPlace::ClearTime);
    std::u16string longest = words.clearTime;
    longest.replace(longest.find(u"%d"), 2, u"180");
    for (const std::u16string& name : words.difficulty)
        EXPECT_LT(clear.left + measure.Width(longest, clear.size), clear.right - measure.Width(name, clear.size));
}

TEST(HitTest, EdgesCountAsInside) {
    const struct {
        float x, y;
        bool inside;
    } cases[] = {
        {100, 128, true},     {600, 152, true},     {350, 140, true},     {99.5f, 140, false},
        {600.5f, 140, false}, {350, 127.5f, false}, {350, 152.5f, false},
    };
    for (const auto& c : cases) {
        PushMouseSample(c.x, c.y, 0);
        EXPECT_EQ(HitTest(100, 128, 500, 24), c.inside) << c.x << "," << c.y;
    }
}

namespace {

struct Frame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480 * 4);
    const uint8_t* At(int x, int y) const { return &pixels[static_cast<size_t>(((479 - y) * 640 + x) * 4)]; }
};

struct Box {
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

// Pixels of the entries' blue, of the clear times' red, within a region.
bool Blue(const uint8_t* p) { return p[2] > 200 && p[2] > p[0] + 60 && p[2] > p[1] + 60; }
bool Red(const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; }
// The switches' grey at rest.
bool Grey(const uint8_t* p) {
    return p[0] > 100 && p[0] < 160 && std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
}

Box Find(const Frame& f, bool (*match)(const uint8_t*), int x0, int y0, int x1, int y1) {
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (match(f.At(x, y))) {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
    return b;
}

// One tick of the main loop: sample, reset the render state, the frame transform, the frame.
Frame Tick(float x, float y, bool left, void (*frame)() = FrontEndFrame) {
    PushMouseSample(x, y, left ? 1u << MOUSE_LEFT : 0);
    BeginPixelFrame();
    frame();
    EndPixelFrame();
    Frame f;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, f.pixels.data());
    return f;
}

void DrawFirstEntry() { DifficultyItem(u"ちょーかんたん", 128); }

}  // namespace

// One window for the suite, opened as the game opens it, in a run directory whose
// data/ is the built one (read only: nothing here writes the save).
class TitleWindow : public ::testing::Test {
protected:
    static inline bool ready = false;
    static inline std::string why;
    static inline std::string runDir;

    static void SetUpTestSuite() { ready = OpenGameWindowOnBuiltData(ZUB_RUN_DIR, "zub-title", runDir, why); }

    static void TearDownTestSuite() { CloseGameWindowOnBuiltData(ready, runDir); }

    void SetUp() override {
        ZUB_REQUIRE_WINDOW(ready, why);
        std::fill(std::begin(ClearTimes), std::end(ClearTimes), 0);
        stage_active = false;
        // Start from a quiet mouse: nothing held, nothing released.
        PushMouseSample(0, 0, 0);
        PushMouseSample(0, 0, 0);
    }
};

// A click is a release over the entry, wherever the press began.
TEST_F(TitleWindow, ClickIsReleaseOverTheEntry) {
    const struct {
        const char* what;
        float x0, y0;
        bool down0;
        float x1, y1;
        bool down1;
        bool clicked;
    } cases[] = {
        {"press and release on the entry", 500, 140, true, 500, 140, false, true},
        {"held on the entry", 500, 140, true, 500, 140, true, false},
        {"pressed on, released outside", 500, 140, true, 20, 140, false, false},
        {"pressed outside, released on", 20, 140, true, 500, 140, false, true},
        {"released on the far corner", 600, 152, true, 600, 152, false, true},
        {"released just below", 500, 153, true, 500, 153, false, false},
        {"hovering", 500, 140, false, 500, 140, false, false},
    };
    for (const auto& c : cases) {
        bool clicked = false;
        PushMouseSample(c.x0, c.y0, c.down0 ? 1u : 0u);
        PushMouseSample(c.x1, c.y1, c.down1 ? 1u : 0u);
        glClear(GL_COLOR_BUFFER_BIT);
        clicked = DifficultyItem(u"ちょーかんたん", 128);
        EXPECT_EQ(clicked, c.clicked) << c.what;
    }
}

// Under the mouse the entry darkens and moves by one pixel, by two while the button is down.
TEST_F(TitleWindow, PressedLookShiftsTheText) {
    auto box = [](float x, float y, bool down) {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const Frame f = Tick(x, y, down, DrawFirstEntry);
        return Find(f, Blue, 100, 110, 640, 170);
    };
    const Box rest = box(20, 20, false);
    const Box hover = box(500, 140, false);
    const Box held = box(500, 140, true);
    ASSERT_FALSE(rest.empty());
    ASSERT_FALSE(hover.empty());
    EXPECT_LE(rest.maxX, 600);
    EXPECT_GE(rest.minY, 128);
    EXPECT_EQ(held.minX - hover.minX, 1);
    EXPECT_EQ(held.minY - hover.minY, 1);
    EXPECT_EQ(held.maxX - hover.maxX, 1);
    EXPECT_EQ(hover.minX - rest.minX, 1);
    EXPECT_EQ(hover.maxY - rest.maxY, 1);
}

TEST_F(TitleWindow, HarderLevelsOpenOneByOne) {
    const int rows[6] = {128, 154, 180, 206, 232, 258};
    auto shown = [&](const Frame& f, int i) { return !Find(f, Blue, 300, rows[i], 620, rows[i] + 24).empty(); };
    auto timed = [&](const Frame& f, int i) { return !Find(f, Red, 0, rows[i], 300, rows[i] + 24).empty(); };

    Frame f = Tick(20, 20, false);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shown(f, i), i < 3) << "entry " << i << " with an empty save";
        EXPECT_FALSE(timed(f, i)) << "entry " << i << " with an empty save";
    }

    ClearTimes[2] = 95500;
    ClearTimes[5] = 4000;  // a time for the last level while the one before is locked
    f = Tick(20, 20, false);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown(f, i), i < 4) << "entry " << i;
    const Box time = Find(f, Red, 0, 180, 300, 204);
    ASSERT_FALSE(time.empty());
    EXPECT_GE(time.minX, 16);
    EXPECT_LE(time.minX, 22);
    EXPECT_TRUE(timed(f, 5)) << "a stored time is shown even under a locked entry";
    EXPECT_FALSE(timed(f, 3));

    // The locked row cannot be clicked.
    Tick(500, 260, true);
    Tick(500, 260, false);
    EXPECT_FALSE(stage_active);
}

TEST_F(TitleWindow, CursorPointsOverEntries) {
    Tick(500, 140, false);
    EXPECT_EQ(cursor_kind, CURSOR_POINT);
    SDL_Cursor* hand = SDL_GetCursor();
    Tick(20, 20, false);
    EXPECT_EQ(cursor_kind, CURSOR_ARROW);
    EXPECT_NE(SDL_GetCursor(), hand);
    Tick(100, 310, false);  // the display switch
    EXPECT_EQ(cursor_kind, CURSOR_POINT);
    EXPECT_EQ(SDL_GetCursor(), hand);
    Tick(20, 20, false);
}

// A click on the first entry starts level 1; leaving the stage keeps only a better time.
TEST_F(TitleWindow, StartsTheLevelAndKeepsTheBestTime) {
    Tick(500, 140, true);
    EXPECT_FALSE(stage_active) << "holding the button starts nothing";
    Tick(500, 140, false);
    ASSERT_TRUE(stage_active);
    EXPECT_EQ(stage.level, 1);
    EXPECT_EQ(stage.area_index, 1);
    EXPECT_EQ(stage.state, Playing);
    const Frame inPlay = Tick(320, 240, false);
    EXPECT_TRUE(stage_active);
    EXPECT_TRUE(Find(inPlay, Blue, 300, 128, 620, 152).empty()) << "the title is gone";

    const struct {
        const char* what;
        int state;
        int elapsed;
        int stored;
        int expected;
    } ends[] = {
        {"first clear", CompleteDone, 84500, 0, 95500},
        {"slower clear", CompleteDone, 100000, 95500, 95500},
        {"faster clear", CompleteDone, 60000, 95500, 120000},
        {"game over", GameOverDone, 180000, 0, 0},
        {"game over after a clear", GameOverDone, 180000, 95500, 95500},
    };
    for (const auto& e : ends) {
        stage_active = true;
        stage.state = e.state;
        stage.elapsed_ms = e.elapsed;
        ClearTimes[0] = e.stored;
        Tick(320, 240, false);
        EXPECT_FALSE(stage_active) << e.what;
        EXPECT_EQ(ClearTimes[0], e.expected) << e.what;
    }
    // Back on the title the new time is there, in red on the first row.
    const Frame title = Tick(20, 20, false);
    EXPECT_FALSE(Find(title, Red, 0, 128, 300, 152).empty());
}

// The title in English, and the switch at the top left that turns it to Japanese
// and back, each time remembered in the settings file.
TEST_F(TitleWindow, TheLanguageSwitchChangesTheWordsAndRemembersThem) {
    const fs::path config = fs::path(runDir) / "config";
    setenv("ZUBRAVEL_CONFIG_DIR", config.c_str(), 1);
    TextMeasure measure("data\\mt_tare_small.ttf");
    ASSERT_TRUE(measure.HasFace());
    ASSERT_EQ(FindLanguage("en"), "en") << "the built data has English";
    // Where the first entry's ink begins: right-aligned at 600, size 24.
    auto firstEntryLeft = [](const Frame& f) { return Find(f, Blue, 300, 128, 620, 152).minX; };
    auto expectedLeft = [&](const std::u16string& name) { return 600 - measure.Width(name, 24); };
    auto settingsText = [&] {
        std::string text;
        ReadFile((config / "settings").string(), text);
        return text;
    };

    UseLanguage("en");
    Frame f = Tick(320, 240, false);
    EXPECT_NEAR(firstEntryLeft(f), expectedLeft(u"Super Easy"), 3);
    const Box label = Find(f, Grey, 0, 0, 320, 40);
    ASSERT_FALSE(label.empty()) << "the switch, showing 日本語";
    EXPECT_GE(label.minX, 16);
    EXPECT_LE(label.maxX, 16 + measure.Width(u"日本語", 24) + 1);
    EXPECT_GE(label.minY, 8);

    // Hovering points; a click switches within its own frame and is written down.
    Tick(40, 20, false);
    EXPECT_EQ(cursor_kind, CURSOR_POINT);
    Tick(40, 20, true);
    EXPECT_EQ(CurrentLanguage(), "en") << "pressing alone does nothing";
    f = Tick(40, 20, false);
    EXPECT_EQ(CurrentLanguage(), "ja");
    EXPECT_NEAR(firstEntryLeft(f), expectedLeft(u"ちょーかんたん"), 3);
    EXPECT_NE(settingsText().find("language = ja,"), std::string::npos) << settingsText();
    f = Tick(40, 20, false);
    EXPECT_EQ(CurrentLanguage(), "ja") << "one click, one switch";
    EXPECT_GT(Find(f, Grey, 0, 0, 320, 40).maxX, label.maxX) << "now showing English, which is wider";

    Tick(40, 20, true);
    Tick(40, 20, false);
    EXPECT_EQ(CurrentLanguage(), "en");
    EXPECT_NE(settingsText().find("language = en,"), std::string::npos) << settingsText();
    EXPECT_EQ(LoadSettings().language, "en");

    UseLanguage("ja");
    unsetenv("ZUBRAVEL_CONFIG_DIR");
}
