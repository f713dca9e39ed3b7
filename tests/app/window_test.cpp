// window_test.cpp -- the game on a 1920 x 1080 display under both SDL 1.2s: its window, full screen between bars, resizing, the mouse through the picture, pause and the remembered settings.
#include "support/support.h"

#include "game_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace zubtest;

namespace {

// The same binary runs on either library: the classic one it was linked with,
// or sdl12-compat (the SDL 1.2 API over SDL 2) from its own folder.
struct Library {
    const char* name;
    const char* dir;  // for LD_LIBRARY_PATH; "" for the classic library
};
const Library kLibraries[] = {{"classic", ""}, {"sdl12compat", ZUB_SDL12_COMPAT_DIR}};
void PrintTo(const Library& library, std::ostream* out) { *out << library.name; }

constexpr int kScreenW = 1920, kScreenH = 1080;

struct Rgb {
    int r = 0, g = 0, b = 0;
};
bool Black(Rgb p) { return p.r < 16 && p.g < 16 && p.b < 16; }
bool NearWhite(Rgb p) { return p.r > 235 && p.g > 235 && p.b > 235; }
bool Blue(Rgb p) { return p.b > 200 && p.b > p.r + 60 && p.b > p.g + 60; }

// A screenshot of the whole screen as 8-bit RGB.
struct Shot {
    std::string rgb;
    bool ok() const { return rgb.size() == static_cast<size_t>(kScreenW) * kScreenH * 3; }
    Rgb At(int x, int y) const {
        if (!ok() || x < 0 || y < 0 || x >= kScreenW || y >= kScreenH) return {};
        const size_t i = (static_cast<size_t>(y) * kScreenW + x) * 3;
        return {static_cast<uint8_t>(rgb[i]), static_cast<uint8_t>(rgb[i + 1]), static_cast<uint8_t>(rgb[i + 2])};
    }
    int Count(bool (*match)(Rgb), int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(At(x, y));
        return n;
    }
};

// Where the 640 x 480 logical screen lies on the real one, and a logical point there.
struct Picture {
    int x = 0, y = 0;
    double scale = 1;
    int X(double lx) const { return x + static_cast<int>(lx * scale); }
    int Y(double ly) const { return y + static_cast<int>(ly * scale); }
};

class Window1080 : public ::testing::TestWithParam<Library>, protected GameRun {
protected:
    std::string window;
    Env extraEnv;
    int shots = 0;

    void SetUp() override {
        if (!fs::exists(ZUB_BIN_DIR "/zubravel")) GTEST_SKIP() << "no game binary at " ZUB_BIN_DIR;
        if (!fs::exists(ZUB_RUN_DIR "/data/levels/1/level")) GTEST_SKIP() << "no built data (build the data target)";
        const std::string lib = GetParam().dir;
        if (!lib.empty() && !fs::exists(lib + "/libSDL-1.2.so.0"))
            GTEST_SKIP() << "sdl12-compat is not installed in " << lib << " (scripts/setup installs it)";
        ASSERT_TRUE(OpenRun(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24"));
    }

    void TearDown() override { CloseRun(HasFailure()); }

    size_t LogCount(const std::string& text) {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }

    // Starts the game and waits until its title is drawn. Without a window
    // manager nobody places a full-screen window at the screen's corner, which
    // sdl12-compat leaves where the window was: the window starts there.
    bool Launch() {
        Env env = GameEnv();
        env.push_back({"SDL_VIDEO_WINDOW_POS", "0,0"});
        if (*GetParam().dir) env.push_back({"LD_LIBRARY_PATH", GetParam().dir});
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        pid = StartProgram(ZUB_BIN_DIR "/zubravel", dir, env);
        if (pid <= 0) return false;
        const bool up = WaitFor(
            [&] {
                return LogHas("Image:data\\title.png") && !(window = FindWindow(display.name)).empty() &&
                       Geometry().w > 0;
            },
            30000);
        Pause(300);  // the first frames
        return up;
    }

    // Ends the game with Escape, the pointer in the window where keys go without a window manager.
    bool Quit() {
        Retried([&] { return MouseMove(display.name, 100, 100); });
        return QuitGame();
    }

    WindowBox Geometry() { return WindowGeometry(display.name, window); }
    bool WindowIs(int w, int h) {
        return WaitFor(
            [&] {
                const WindowBox b = Geometry();
                return b.x == 0 && b.y == 0 && b.w == w && b.h == h;
            },
            5000);
    }

    Shot Screen() {
        Shot s;
        const std::string png = dir + "/shot" + std::to_string(shots++) + ".png", raw = dir + "/shot.rgb";
        if (!Retried([&] { return Screenshot(display.name, png); })) return s;
        if (RunCommand({"convert", png, "-depth", "8", "rgb:" + raw}, display.name) != 0) return s;
        ReadBytes(raw, s.rgb);
        return s;
    }

    // The title drawn in the picture: its near-white background in two corners
    // the picture and texts leave alone, and the first entry in blue.
    static bool TitleIn(const Shot& s, const Picture& p) {
        const int entry = s.Count(Blue, p.X(300), p.Y(128), p.X(620), p.Y(152));
        return NearWhite(s.At(p.X(630), p.Y(8))) && NearWhite(s.At(p.X(8), p.Y(100))) && entry > 20 * p.scale * p.scale;
    }
    bool TitleShownIn(const Picture& p, Shot* last = nullptr) {
        Shot s;
        const bool shown = WaitFor([&] { return TitleIn(s = Screen(), p); }, 5000);
        if (last) *last = std::move(s);
        return shown;
    }

    void MoveTo(int x, int y) {
        Retried([&] { return MouseMove(display.name, x, y); });
    }
    void Click(int x, int y) {
        MoveTo(x, y);
        Pause(80);
        Retried([&] { return ButtonDown(display.name, 1); });
        Pause(100);
        Retried([&] { return ButtonUp(display.name, 1); });
        Pause(80);
    }
    void Key(const std::string& keys) {
        Retried([&] { return RunCommand({"xdotool", "keydown", keys}, display.name) == 0; });
        Pause(150);
        Retried([&] { return RunCommand({"xdotool", "keyup", keys}, display.name) == 0; });
    }
    bool Resize(int w, int h) {
        return Retried([&] {
            return RunCommand({"xdotool", "windowsize", window, std::to_string(w), std::to_string(h)}, display.name) ==
                   0;
        });
    }
};

const Picture kTwice{0, 0, 2.0};                  // the 1280 x 960 window
const Picture kFullScreen{240, 0, 1080 / 480.0};  // 1440 x 1080 between 240-pixel bars

TEST_P(Window1080, OpensAtTwiceTheSizeAndAClickAtTheDoubledEntryStartsLevelOne) {
    ASSERT_TRUE(Launch());
    const WindowBox box = Geometry();
    EXPECT_EQ(box.w, 1280);
    EXPECT_EQ(box.h, 960);
    Shot title;
    EXPECT_TRUE(TitleShownIn(kTwice, &title)) << "the title fills the window at twice its size";
    EXPECT_TRUE(Black(title.At(1300, 500))) << "nothing beside the window";
    // The window's corners are the title's own background, not bars.
    for (const auto& [x, y] : {std::pair{2, 2}, {1277, 2}, {1277, 957}})
        EXPECT_FALSE(Black(title.At(x, y))) << x << "," << y;

    // "ちょーかんたん" is hit at (100..600, 128..152) of the logical screen.
    Click(1040, 280);
    EXPECT_TRUE(WaitFor([&] { return LogHas("Music:data\\ms\\01_doukutsu.mid"); }, 10000)) << "level 1 did not start";
    // Every picture the level can show is loaded as it starts: the bubble's too, though
    // it only comes in after the mask before it is beaten.
    EXPECT_TRUE(WaitFor([&] { return LogHas("Image:data\\puppets\\bubble\\"); }, 3000)) << Log();
    ASSERT_TRUE(Quit());
}

TEST_P(Window1080, FullScreenKeepsTheDesktopSizeWithBarsAndSwitchesBack) {
    ASSERT_TRUE(Launch());
    Key("alt+Return");
    ASSERT_TRUE(WindowIs(kScreenW, kScreenH)) << "no full screen at the desktop's own size";
    Shot full;
    ASSERT_TRUE(TitleShownIn(kFullScreen, &full)) << "the title scaled to 1440 x 1080";
    for (int y : {5, 540, 1074})
        for (int x : {0, 120, 239, 1680, 1800, 1919}) EXPECT_TRUE(Black(full.At(x, y))) << "bar at " << x << "," << y;
    for (int y : {5, 1074})
        for (int x : {241, 1678}) EXPECT_FALSE(Black(full.At(x, y))) << "picture at " << x << "," << y;

    // The title's own switch, clicked where full screen shows it, brings the window back at its size.
    Click(kFullScreen.X(120), kFullScreen.Y(312));
    EXPECT_TRUE(WindowIs(1280, 960)) << "the window's size after full screen";
    EXPECT_TRUE(TitleShownIn(kTwice));
    ASSERT_TRUE(Quit());
}

TEST_P(Window1080, AResizedWindowLetterboxesThePictureAndClicksFollowIt) {
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(Resize(800, 800));
    ASSERT_TRUE(WindowIs(800, 800));
    const Picture letterbox{0, 100, 800 / 640.0};
    Shot s;
    ASSERT_TRUE(TitleShownIn(letterbox, &s)) << "the title at 800 x 600 in the middle";
    for (int x : {5, 400, 795}) {
        EXPECT_TRUE(Black(s.At(x, 50))) << "above, " << x;
        EXPECT_TRUE(Black(s.At(x, 750))) << "below, " << x;
    }
    Click(letterbox.X(520), letterbox.Y(140));
    EXPECT_TRUE(WaitFor([&] { return LogHas("Music:data\\ms\\01_doukutsu.mid"); }, 10000)) << "level 1 did not start";
    ASSERT_TRUE(Quit());
}

TEST_P(Window1080, PauseHoldsTheLevelAndTheResumingClickFiresNothing) {
    ASSERT_TRUE(Launch());
    Click(1040, 280);
    ASSERT_TRUE(WaitFor([&] { return LogHas("Music:data\\ms\\01_doukutsu.mid"); }, 10000));
    Pause(1000);

    // The ms of the level's clock that the n-th Pause: or Resume: line gives.
    auto clockAt = [&](const std::string& what, size_t n) {
        const std::string log = Log();
        size_t at = std::string::npos;
        for (size_t i = 0; i <= n; ++i) {
            at = log.find(what, at == std::string::npos ? 0 : at + 1);
            if (at == std::string::npos) return -1L;
        }
        const size_t digits = log.find_first_of("0123456789", at);
        return digits == std::string::npos ? -1L : std::stol(log.substr(digits));
    };

    Key("p");
    ASSERT_TRUE(WaitFor([&] { return LogHas("Pause: "); }, 3000));
    Pause(200);
    const Shot held = Screen();
    Pause(3000);
    const Shot still = Screen();
    ASSERT_TRUE(held.ok());
    EXPECT_TRUE(held.rgb == still.rgb) << "the paused frame changed";
    // "PAUSE" in white over the dimmed picture, in its middle.
    EXPECT_GT(held.Count(NearWhite, kTwice.X(280), kTwice.Y(220), kTwice.X(360), kTwice.Y(262)), 400);

    // Press and release during the pause: it resumes, and the main cannon, which fires on a press, stays quiet.
    Click(kTwice.X(500), kTwice.Y(200));
    ASSERT_TRUE(WaitFor([&] { return LogHas("Resume: "); }, 3000));
    EXPECT_EQ(clockAt("Resume: ", 0), clockAt("Pause: ", 0)) << "the clock ran during the pause";
    EXPECT_GT(clockAt("Pause: ", 0), 0);
    Pause(1500);
    EXPECT_FALSE(Screen().rgb == still.rgb) << "the level did not go on";
    EXPECT_FALSE(LogHas("ExplosionF")) << "the resuming click fired the main cannon";

    // Minimised (unmapped): paused; shown again it stays paused until a click.
    Retried([&] { return RunCommand({"xdotool", "windowunmap", window}, display.name) == 0; });
    EXPECT_TRUE(WaitFor([&] { return LogCount("Pause: ") == 2; }, 3000)) << "no pause when minimised";
    Retried([&] { return RunCommand({"xdotool", "windowmap", window}, display.name) == 0; });
    // A window manager gives a window shown again the focus; here that is done by hand.
    Pause(300);
    Retried([&] { return RunCommand({"xdotool", "windowfocus", window}, display.name) == 0; });
    Pause(500);
    EXPECT_EQ(LogCount("Resume: "), 1u) << "showing the window again resumed the level";
    Click(kTwice.X(500), kTwice.Y(200));
    EXPECT_TRUE(WaitFor([&] { return LogCount("Resume: ") == 2; }, 3000));
    EXPECT_EQ(clockAt("Resume: ", 1), clockAt("Pause: ", 1));

    // Another window takes the input focus: paused.
    Pause(500);
    void* other = FocusOtherWindow(display.name);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(WaitFor([&] { return LogCount("Pause: ") == 3; }, 3000)) << "no pause when the focus left";
    Click(kTwice.X(500), kTwice.Y(200));
    EXPECT_TRUE(WaitFor([&] { return LogCount("Resume: ") == 3; }, 3000));
    CloseOtherWindow(other);
    EXPECT_FALSE(LogHas("ExplosionF"));

    // Escape and the close button still end the game at once, paused or not.
    Key("p");
    ASSERT_TRUE(WaitFor([&] { return LogCount("Pause: ") == 4; }, 3000));
    ASSERT_TRUE(CloseWindow(display.name, window));
    EXPECT_TRUE(WaitExit(pid, 15000));
    pid = -1;
}

TEST_P(Window1080, SettingsRememberTheWindowAndFullScreen) {
    const fs::path config = fs::path(dir) / "config";
    const fs::path settings = config / "settings";
    extraEnv = {{"ZUBRAVEL_CONFIG_DIR", config.string()}};
    auto read = [&] {
        std::string text;
        ReadBytes(settings.string(), text);
        return text;
    };
    auto write = [&](const std::string& text) {
        fs::create_directories(config);
        std::ofstream(settings, std::ios::binary) << text;
    };

    // No file: the desktop's multiple, and nothing written when nothing changed.
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Geometry().w, 1280);
    ASSERT_TRUE(Quit());
    EXPECT_FALSE(fs::exists(settings));

    // A remembered size, changed by the player: the new one is kept, the language too.
    write("{ window = { width = 800, height = 600 }, fullscreen = 0, language = en }");
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(WindowIs(800, 600));
    ASSERT_TRUE(Resize(1000, 750));
    ASSERT_TRUE(WindowIs(1000, 750));
    Pause(300);
    ASSERT_TRUE(Quit());
    EXPECT_NE(read().find("width = 1000, height = 750"), std::string::npos) << read();
    EXPECT_NE(read().find("fullscreen = 0"), std::string::npos) << read();
    EXPECT_NE(read().find("language = en"), std::string::npos) << read();

    // Left in full screen: it starts in full screen, and the window comes back at the remembered size.
    write("{ window = { width = 1000, height = 750 }, fullscreen = 1 }");
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(WindowIs(kScreenW, kScreenH));
    Key("alt+Return");
    EXPECT_TRUE(WindowIs(1000, 750));
    ASSERT_TRUE(Quit());
    EXPECT_NE(read().find("fullscreen = 0"), std::string::npos) << read();

    // A size larger than the desktop is clamped to it (and, never changed, not written back).
    write("{ window = { width = 4000, height = 3000 } }");
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(WindowIs(kScreenW, kScreenH));
    ASSERT_TRUE(Quit());
    EXPECT_EQ(read(), "{ window = { width = 4000, height = 3000 } }");

    // A broken file: the defaults, a line in the log, and the file left as it was.
    write("{ window = { width = abc");
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Geometry().w, 1280);
    ASSERT_TRUE(Quit());
    EXPECT_TRUE(LogHas("Settings: ")) << Log();
    EXPECT_EQ(read(), "{ window = { width = abc");
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, Window1080, ::testing::ValuesIn(kLibraries),
                         [](const ::testing::TestParamInfo<Library>& info) { return std::string(info.param.name); });

}  // namespace
