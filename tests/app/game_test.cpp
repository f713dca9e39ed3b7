// game_test.cpp -- the real game binary on a private display: the title, starting a level, clear times in the save, the display switch, the credit links.
#include "support/support.h"

#include "game_run.h"

#include "gfx/text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace zubtest;

namespace {

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The six best times as the game keeps them: 24 little-endian bytes.
void WriteSave(const std::string& dir, const std::vector<int32_t>& times) {
    std::string bytes;
    for (int32_t t : times)
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((static_cast<uint32_t>(t) >> (8 * b)) & 0xff));
    WriteText(fs::path(dir) / "data" / "save", bytes);
}

// Level 1 replaced by one short area without enemies, the cat starting at posx;
// one closing line after each ending.
void WriteFixtureLevel(const std::string& dir, int posx) {
    const fs::path level = fs::path(dir) / "data" / "levels" / "1";
    std::error_code ec;
    fs::remove(level / "2.area", ec);
    fs::remove(level / "2.bmp", ec);
    WriteText(level / "level", "{ area = 1, }\n");
    WriteText(level / "msg", "{ gameover = [ \"over\" ], complete = [ \"done\" ], }\n");
    WriteText(level / "1.area", "{ posx = " + std::to_string(posx) +
                                    ", scale = 36, type = 0, max_enemy = 0, enemies = [], messages = [], }\n");
}

struct Rgb {
    int r, g, b;
};

// A screenshot of the root window as 8-bit RGB.
struct Shot {
    int w = 0, h = 0;
    std::string rgb;
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0};
        const size_t i = (static_cast<size_t>(y) * w + x) * 3;
        return {static_cast<uint8_t>(rgb[i]), static_cast<uint8_t>(rgb[i + 1]), static_cast<uint8_t>(rgb[i + 2])};
    }
};

bool Blue(Rgb p) { return p.b > 200 && p.b > p.r + 60 && p.b > p.g + 60; }
bool Red(Rgb p) { return p.r > 200 && p.g < 80 && p.b < 80; }

constexpr int kRows[6] = {128, 154, 180, 206, 232, 258};

// One run of the game in its own run directory on its own display.
class Game : public ::testing::Test, protected GameRun {
protected:
    int originX = 0, originY = 0;  // where the game's 640 x 480 picture sits on the screen
    double scale = 1;              // and how many screen pixels it gives a pixel of its own
    int ScreenX(int x) const { return originX + static_cast<int>(x * scale); }
    int ScreenY(int y) const { return originY + static_cast<int>(y * scale); }
    int shots = 0;
    Env extraEnv;

    void SetUp() override {
        if (!fs::exists(ZUB_BIN_DIR "/zubravel")) GTEST_SKIP() << "no game binary at " ZUB_BIN_DIR;
        if (!fs::exists(ZUB_RUN_DIR "/data/levels/1/level")) GTEST_SKIP() << "no built data (build the data target)";
        ASSERT_TRUE(OpenRun()) << "no private Xvfb or run directory";
    }

    void TearDown() override { CloseRun(HasFailure()); }

    // Starts the game and waits for the first title frame. The shared X server of a
    // busy machine now and then refuses a connection; such a start is tried again.
    bool Launch() {
        for (int attempt = 0; attempt < 8; ++attempt) {
            Env env = GameEnv();
            env.insert(env.end(), extraEnv.begin(), extraEnv.end());
            // (StartProgram gives the run a settings folder of its own in dir.)
            pid = StartProgram(ZUB_BIN_DIR "/zubravel", dir, env);
            if (pid <= 0) return false;
            originX = originY = 0;
            scale = 1;
            bool refused = false;
            // Input goes to the window only once it is mapped and drawn.
            const bool up = WaitFor(
                [&] {
                    refused = LogHas("SDL_Initに失敗しました");
                    return refused || (LogHas("Image:data\\title.png") && TitleOnScreen(Screen()));
                },
                30000);
            if (up && !refused) {
                Pause(100);
                return true;
            }
            KillProgram(pid);
            pid = -1;
            if (!refused) return false;
            Pause(300);
        }
        return false;
    }

    // Holds Escape until the game has written its save and ended. Keys go where
    // the pointer is without a window manager: first into the window.
    bool Quit() {
        MoveTo(320, 240);
        return QuitGame();
    }

    Shot Screen() {
        Shot s;
        const std::string png = dir + "/shot" + std::to_string(shots++) + ".png";
        const std::string raw = dir + "/shot.rgb";
        if (!Retried([&] { return Screenshot(display.name, png); })) return s;
        if (RunCommand({"convert", png, "-depth", "8", "rgb:" + raw}, display.name) != 0) return s;
        if (!ReadBytes(raw, s.rgb) || s.rgb.size() != 1024u * 768u * 3u) {
            s.rgb.clear();
            return s;
        }
        s.w = 1024;
        s.h = 768;
        return s;
    }

    // Game pixels matching `match` in the rectangle (game coordinates).
    int Count(const Shot& s, bool (*match)(Rgb), int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(s.At(ScreenX(x), ScreenY(y)));
        return n;
    }
    // Where the first difficulty entry's ink begins, -1 when it is not shown.
    int FirstEntryLeft(const Shot& s) {
        for (int x = 300; x < 620; ++x)
            for (int y = kRows[0]; y < kRows[0] + 24; ++y)
                if (Blue(s.At(originX + x, originY + y))) return x;
        return -1;
    }
    int LeftmostRed(const Shot& s, int y0, int y1) {
        for (int x = 0; x < 320; ++x)
            for (int y = y0; y < y1; ++y)
                if (Red(s.At(ScreenX(x), ScreenY(y)))) return x;
        return -1;
    }

    bool EntryShown(const Shot& s, int i) { return Count(s, Blue, 300, kRows[i], 620, kRows[i] + 24) > 20; }
    bool TimeShown(const Shot& s, int i) { return Count(s, Red, 0, kRows[i], 300, kRows[i] + 24) > 20; }

    // The title's near-white background in a corner the picture and texts leave alone.
    bool TitleOnScreen(const Shot& s) {
        const Rgb p = s.At(ScreenX(630), ScreenY(8));
        return p.r > 240 && p.g > 240 && p.b > 240 && EntryShown(s, 0);
    }

    void MoveTo(int x, int y) {
        Retried([&] { return MouseMove(display.name, ScreenX(x), ScreenY(y)); });
    }
    void Down() {
        Retried([&] { return ButtonDown(display.name, 1); });
    }
    void Up() {
        Retried([&] { return ButtonUp(display.name, 1); });
    }
    // Held for at least three ticks, so the game samples the button down.
    void Click(int holdMs = 100) {
        Down();
        Pause(std::max(holdMs, 60));
        Up();
    }
    void ClickAt(int x, int y, int holdMs = 100) {
        MoveTo(x, y);
        Pause(60);
        Click(holdMs);
        Pause(60);
    }
    bool FullScreen() {
        return WaitFor([&] { return FullScreenWindowShown(display.name); }, 2000);
    }

    // Starts level 1 from the title and waits for its music, which the level loads first.
    bool StartFirstLevel() {
        ClickAt(520, 140);
        return WaitFor([&] { return LogHas("Music:data\\ms\\01_doukutsu.mid"); }, 10000);
    }

    // Clicks through the closing lines until the title is back.
    bool ClickBackToTitle() {
        for (int i = 0; i < 12; ++i) {
            Pause(150);
            if (TitleOnScreen(Screen())) return true;
            ClickAt(20, 240);
        }
        return false;
    }

    // On the fixture level: wait, then fire the main cannon to the left, once a
    // second (it fires on the press), until the recoil carries the cat out at the right end.
    bool FireOutOfTheLevel(int waitMs) {
        Pause(waitMs);
        MoveTo(20, 240);
        Pause(60);
        for (int shot = 0; shot < 20; ++shot) {
            Click();
            if (WaitFor([&] { return LogHas("Music:data\\ms\\fx02.mid"); }, 1100)) return true;
        }
        return false;
    }
};

TEST_F(Game, TitleShowsUnlockedLevelsAndClearTimes) {
    ASSERT_TRUE(Launch());
    Shot empty = Screen();
    ASSERT_TRUE(TitleOnScreen(empty));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(EntryShown(empty, i), i < 3) << "entry " << i << " with no save";
        EXPECT_FALSE(TimeShown(empty, i)) << "entry " << i << " with no save";
    }
    ASSERT_TRUE(Quit());

    // The clear time's band on row 180 for several stored times: the same whole
    // second draws the same pixels, another second does not. A run that did not
    // start or end fails here and gives no band to compare.
    auto band = [&](int32_t ms, Shot& shot) {
        WriteSave(dir, {0, 0, ms, 0, 0, 0});
        std::string pixels;
        if (!Launch()) {
            ADD_FAILURE() << "no title with a stored " << ms << " ms";
            return pixels;
        }
        shot = Screen();
        for (int y = 180; y < 204; ++y)
            for (int x = 0; x < 320; ++x) pixels.push_back(Red(shot.At(originX + x, originY + y)) ? '#' : '.');
        EXPECT_TRUE(Quit()) << "with a stored " << ms << " ms";
        return pixels;
    };
    Shot cleared, same, other;
    const std::string at95500 = band(95500, cleared), at95999 = band(95999, same), at96000 = band(96000, other);
    for (const std::string* b : {&at95500, &at95999, &at96000})
        ASSERT_NE(b->find('#'), std::string::npos) << "no time drawn in one of the bands";
    for (int i = 0; i < 6; ++i) EXPECT_EQ(EntryShown(cleared, i), i < 4) << "entry " << i << " after level 3";
    EXPECT_TRUE(TimeShown(cleared, 2));
    const int left = LeftmostRed(cleared, 180, 204);
    EXPECT_GE(left, 16);
    EXPECT_LE(left, 22);
    // (compared as booleans: a failure would print two screens of dots)
    EXPECT_TRUE(at95999 == at95500) << "95.999 s shows 95 as 95.5 s does";
    EXPECT_FALSE(at96000 == at95500) << "96 s differs from 95 s";
}

TEST_F(Game, ClickOnTheFirstEntryStartsLevelOne) {
    ASSERT_TRUE(Launch());
    // Pressed on the entry, released outside (and on no other entry): nothing happens.
    MoveTo(520, 140);
    Pause(60);
    Down();
    Pause(100);
    MoveTo(20, 100);
    Pause(100);
    Up();
    Pause(500);
    EXPECT_FALSE(LogHas("01_doukutsu.mid"));
    EXPECT_TRUE(TitleOnScreen(Screen()));

    ASSERT_TRUE(StartFirstLevel());
    ASSERT_TRUE(WaitFor([&] { return LogHas("Image:data\\cat.png"); }, 5000)) << "the player";
    const std::string log = ReadLogUtf8(dir);
    EXPECT_NE(log.find("Sound:data\\ms\\BellI2@22wav.wav"), std::string::npos) << "the bell";
    EXPECT_NE(log.find("Image:data\\ground.png"), std::string::npos) << "the first area's tunnel";
    Pause(300);
    const Shot inPlay = Screen();
    EXPECT_FALSE(TitleOnScreen(inPlay));
    EXPECT_EQ(Count(inPlay, Blue, 300, 128, 620, 210), 0) << "no menu over the level";
    ASSERT_TRUE(Quit());
    EXPECT_EQ(ReadSave(dir), std::vector<int32_t>(6, 0));
}

// The level as the real game draws it, read at known places: the cat at the centre
// where the camera holds it, the tunnel's textured ground under it, and the HUD (the
// clock, the life bar and its words, the minimap). A frame that stopped drawing any of
// them fails here by what is on screen.
TEST_F(Game, TheLevelScreenShowsTerrainCatAndHud) {
    WriteFixtureLevel(dir, 20);
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(StartFirstLevel());
    MoveTo(320, 150);  // above the cat: the aiming mark stays off it, the camera hardly leans
    Pause(2500);       // the cat falls and comes to rest on the floor
    const Shot s = Screen();
    ASSERT_EQ(s.w, 1024) << "no screenshot";
    auto cream = [](Rgb p) { return p.r > 230 && p.g > 200 && p.b > 150 && p.r > p.b + 20; };
    auto orange = [](Rgb p) { return p.r > 200 && p.g > 110 && p.g < 200 && p.b < 120; };
    auto rock = [](Rgb p) { return p.r > p.g && p.g > p.b && p.r > 70 && p.r < 230 && p.r - p.b > 30; };
    auto clear = [](Rgb p) { return std::abs(p.r - 51) + std::abs(p.g - 51) + std::abs(p.b - 51) <= 6; };
    auto white = [](Rgb p) { return p.r > 235 && p.g > 235 && p.b > 235; };
    auto count = [&](auto match, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(s.At(originX + x, originY + y));
        return n;
    };
    // The cat's cream fur and orange patches around the centre, and nowhere in the open tunnel above.
    EXPECT_GT(count(cream, 290, 200, 370, 280), 300) << "no cat at the centre";
    EXPECT_GT(count(orange, 290, 200, 370, 280), 100) << "no cat at the centre";
    EXPECT_EQ(count(cream, 0, 80, 640, 200), 0);
    // The textured ground fills the band below the cat; the tunnel above is open (the clear colour).
    EXPECT_GT(count(rock, 0, 300, 640, 390), 640 * 90 / 5) << "no ground under the cat";
    EXPECT_GT(count(clear, 40, 80, 600, 200), 560 * 120 * 9 / 10) << "the open tunnel is not clear";
    // The clock in white at the top left; the life bar full and green on rows 410 and 411
    // (its red words above it reach down to it on the left).
    EXPECT_GT(count(white, 14, 2, 130, 32), 100) << "no clock";
    EXPECT_EQ(count(Red, 14, 2, 130, 32), 0) << "the clock is red with three minutes left";
    for (int x = 200; x < 608; x += 40)
        for (int y : {410, 411}) {
            const Rgb p = s.At(originX + x, originY + y);
            EXPECT_TRUE(p.r == 0 && p.g == 255 && p.b == 0) << "life bar at " << x << ", " << y;
        }
    EXPECT_GT(count(Red, 40, 390, 170, 409), 150) << "no LIFE FORCE";
    // The minimap's outline: one-pixel grey lines brighter than the rows three above and below.
    auto minimapLines = [&](int x) {
        int n = 0;
        for (int y = 8; y < 70; ++y) {
            const int v = s.At(originX + x, originY + y).g;
            n += v > s.At(originX + x, originY + y - 3).g + 25 && v > s.At(originX + x, originY + y + 3).g + 25;
        }
        return n;
    };
    for (int x : {230, 320, 400}) EXPECT_GE(minimapLines(x), 2) << "minimap at x " << x;
    for (int x : {150, 480}) EXPECT_EQ(minimapLines(x), 0) << "outside the minimap at x " << x;
    ASSERT_TRUE(Quit());
}

TEST_F(Game, ClearingKeepsTheBestTime) {
    WriteFixtureLevel(dir, 124);
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(StartFirstLevel());
    ASSERT_TRUE(FireOutOfTheLevel(0)) << "the cat did not leave the fixture area";
    ASSERT_TRUE(ClickBackToTitle());
    const Shot title = Screen();
    EXPECT_TRUE(TimeShown(title, 0)) << "the new time on the first row";
    ASSERT_TRUE(Quit());
    const std::vector<int32_t> first = ReadSave(dir);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_GT(first[0], 150000);
    EXPECT_LT(first[0], 180000);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(first[i], 0);

    // A slower clear in a new run keeps the stored time.
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(StartFirstLevel());
    ASSERT_TRUE(FireOutOfTheLevel(3000));
    ASSERT_TRUE(ClickBackToTitle());
    EXPECT_TRUE(TimeShown(Screen(), 0));
    ASSERT_TRUE(Quit());
    EXPECT_EQ(ReadSave(dir), first);
}

// The time runs out with the cat far from the exit, under a limit of three seconds.
TEST_F(Game, GameOverStoresNothing) {
    WriteFixtureLevel(dir, 20);
    extraEnv = {{kTimeLimitVariable, "3000"}};
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(StartFirstLevel());
    MoveTo(320, 100);
    ASSERT_TRUE(WaitFor([&] { return LogHas("Music:data\\ms\\fx01.mid"); }, 60000)) << "no game over";
    EXPECT_FALSE(LogHas("fx02.mid"));
    ASSERT_TRUE(ClickBackToTitle());
    const Shot title = Screen();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(TimeShown(title, i));
    ASSERT_TRUE(Quit());
    EXPECT_EQ(ReadSave(dir), std::vector<int32_t>(6, 0));
}

TEST_F(Game, DisplaySwitchTogglesOncePerClick) {
    ASSERT_TRUE(Launch());
    // A long press: the switch acts on the release only, once.
    ClickAt(100, 310, 400);
    ASSERT_TRUE(FullScreen());
    Pause(500);
    EXPECT_TRUE(FullScreen()) << "switched back without a click";
    // Full screen keeps the 1024 x 768 desktop and scales the 4:3 picture to fill it.
    scale = 1024 / 640.0;
    EXPECT_TRUE(TitleOnScreen(Screen())) << "the title after the switch";
    ClickAt(100, 310, 400);
    // Back in the window at the top-left corner, at its size, and staying there.
    scale = 1;
    ASSERT_TRUE(WaitFor([&] { return TitleOnScreen(Screen()); }, 5000));
    Pause(500);
    EXPECT_TRUE(TitleOnScreen(Screen()));
    ASSERT_TRUE(Quit());
}

// Under an English locale the title is English; the switch at the top left turns it
// Japanese, and the choice outlives the run: it wins over the locale from then on.
TEST_F(Game, TheLanguageFollowsTheLocaleUntilTheSwitchChoosesOne) {
    const std::string config = dir + "/config";
    TextMeasure measure(dir + "/data/mt_tare_small.ttf");
    ASSERT_TRUE(measure.HasFace());
    const int english = static_cast<int>(600 - measure.Width(u"Super Easy", 24));
    const int japanese = static_cast<int>(600 - measure.Width(u"ちょーかんたん", 24));
    ASSERT_GT(english - japanese, 20) << "the two names must be told apart by their width";
    auto shows = [&](int left) {
        return WaitFor([&] { return std::abs(FirstEntryLeft(Screen()) - left) <= 3; }, 5000);
    };
    auto settings = [&] {
        std::string text;
        ReadBytes(config + "/settings", text);
        return text;
    };

    extraEnv = {{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}, {"ZUBRAVEL_CONFIG_DIR", config}};
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(shows(english)) << "first entry at " << FirstEntryLeft(Screen());
    EXPECT_TRUE(LogHas("Language: en, chosen by the locale."));
    ClickAt(40, 20);
    EXPECT_TRUE(shows(japanese)) << "first entry at " << FirstEntryLeft(Screen());
    ASSERT_TRUE(Quit());
    EXPECT_NE(settings().find("language = ja,"), std::string::npos) << settings();

    // The same English locale, but the settings file says Japanese.
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(shows(japanese)) << "first entry at " << FirstEntryLeft(Screen());
    EXPECT_FALSE(LogHas("Language:")) << "the original is not announced";
    ClickAt(40, 20);
    EXPECT_TRUE(shows(english));
    ASSERT_TRUE(Quit());
    EXPECT_NE(settings().find("language = en,"), std::string::npos) << settings();

    // The C locale would give the original; the settings file gives English.
    extraEnv = {{"LC_ALL", "C"}, {"ZUBRAVEL_CONFIG_DIR", config}};
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(shows(english)) << "first entry at " << FirstEntryLeft(Screen());
    EXPECT_TRUE(LogHas("Language: en, chosen by the settings file."));
    ASSERT_TRUE(Quit());
}

TEST_F(Game, CreditLinesOpenTheirAddresses) {
    // An xdg-open first on PATH that only records what it was asked to open.
    const fs::path bin = fs::path(dir) / "bin";
    const fs::path record = fs::path(dir) / "opened.txt";
    fs::create_directory(bin);
    WriteText(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + record.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    extraEnv = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}};
    ASSERT_TRUE(Launch());

    const std::vector<std::string> expected = {
        (fs::canonical(dir) / "data" / "CREDITS.md").string(),
        "https://packages.debian.org/timgm6mb-soundfont",
        "https://sourceforge.net/projects/sox/",
    };
    std::string opened;
    for (int i = 0; i < 3; ++i) {
        ClickAt(500, 372 + 40 * i);
        ASSERT_TRUE(WaitFor(
            [&] {
                return ReadBytes(record.string(), opened) && std::count(opened.begin(), opened.end(), '\n') == i + 1;
            },
            5000))
            << "credit line " << i << " opened nothing; so far: " << opened;
    }
    std::string want;
    for (const auto& e : expected) want += e + "\n";
    EXPECT_EQ(opened, want);
    ASSERT_TRUE(Quit());
}

}  // namespace
