// fault_test.cpp -- the game binary on a private display with missing content, a read-only data directory, rapid display switches and Escape in a level.
#include "support/support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Two Xlib calls, declared here because Xlib's macros clash with GoogleTest's names.
struct _XDisplay;
extern "C" _XDisplay* XOpenDisplay(const char* name);
extern "C" int XCloseDisplay(_XDisplay* display);

namespace fs = std::filesystem;
using namespace zubtest;

namespace {

const std::string kGame = ZUB_BIN_DIR "/zubravel";
const std::string kData = ZUB_RUN_DIR "/data";
const std::string kLastLine = "アプリケーションをシャットダウンします。";

// A display whose last client leaves is reset; one connection held for the
// whole test keeps it, and the game's windows, as they are.
struct HeldDisplay {
    _XDisplay* dpy = nullptr;
    ~HeldDisplay() {
        if (dpy) XCloseDisplay(dpy);
    }
};

// Removes every file below dir whose name the predicate picks.
int RemoveFiles(const std::string& dir, const std::function<bool(const fs::path&)>& pick) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && pick(e.path())) {
            fs::remove(e.path());
            ++n;
        }
    return n;
}

struct Rgb {
    int r, g, b;
};

class Fault : public ::testing::Test {
protected:
    Display display;
    HeldDisplay held;
    std::string dir, window;
    pid_t pid = -1;

    void SetUp() override {
        if (!fs::exists(kGame)) GTEST_SKIP() << "no game binary at " << kGame;
        ASSERT_TRUE(StartXvfb(display)) << "no private Xvfb";
        for (int i = 0; i < 50 && !held.dpy; ++i, Pause(100)) held.dpy = XOpenDisplay(display.name.c_str());
    }
    void TearDown() override {
        if (pid > 0) KillProgram(pid);
        if (held.dpy) XCloseDisplay(held.dpy);
        held.dpy = nullptr;
        StopXvfb(display);
        if (!dir.empty()) {
            chmod((dir + "/data").c_str(), 0755);
            // ZUB_KEEP_RUNS=1 keeps them all, to look at the screenshots.
            if (!HasFailure() && !std::getenv("ZUB_KEEP_RUNS"))
                RemoveRunDir(dir);
            else
                std::fprintf(stderr, "run directory kept: %s\n", dir.c_str());
        }
    }

    // A run directory with a copy of the built data; skips when there is none.
    void CopyData() {
        if (!fs::exists(kData + "/levels/1/level")) GTEST_SKIP() << "no built data at " << kData;
        dir = MakeRunDir(kData);
        ASSERT_FALSE(dir.empty());
    }

    std::string Log() { return ReadLogUtf8(dir); }
    bool LogHas(const std::string& text) { return Log().find(text) != std::string::npos; }

    // Starts the game (program may be a wrapper) and waits until its window shows the first frames.
    void Launch(const std::string& program = kGame) {
        pid = StartProgram(program, dir,
                           {{"DISPLAY", display.name},
                            {"SDL_AUDIODRIVER", "disk"},
                            {"SDL_DISKAUDIOFILE", "/dev/null"},
                            {"SDL_DISKAUDIODELAY", "20"}});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitFor([&] { return !(window = FindWindow(display.name)).empty(); }, 30000)) << Log();
        ASSERT_TRUE(WaitFor([&] { return LogHas("初期化完了"); }, 30000)) << Log();
        Pause(500);
        MouseMove(display.name, 320, 400, window);  // focus follows the pointer without a window manager
    }

    void Click(int x, int y) {
        ASSERT_TRUE(MouseMove(display.name, x, y, window));
        Pause(60);
        ASSERT_TRUE(ClickButton(display.name, 1, 100));
    }
    // The first difficulty entry: right-aligned text ending at x = 600 on the row y = 128 ... 152.
    void StartFirstLevel() { Click(570, 140); }

    // Held until the display goes: the game ends on it however busy it is.
    void Escape() { ASSERT_TRUE(KeyDown(display.name, "Escape")); }

    // The process ends by itself, with status 0, and the log closes with the last line.
    void ExpectCleanExit() {
        int status = -1;
        ASSERT_TRUE(WaitExit(pid, 30000, &status)) << "the game did not end\n" << Log();
        pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        std::vector<std::string> lines = ReadLogLines(dir);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), kLastLine) << Log();
        std::string output;
        ReadBytes(dir + "/output.txt", output);
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    }

    // Under the leak checker the suppressions file may lie where nobody cannot read it (a
    // checkout in a private folder), and the checker then fails the run: the game gets a copy
    // beside it. Returns the shell line that points the checker there, or nothing.
    std::string ReadableSuppressions() {
        const char* options = std::getenv("LSAN_OPTIONS");
        const std::string key = "suppressions=";
        std::string lsan = options ? options : "";
        const size_t at = lsan.find(key);
        if (at == std::string::npos) return "";
        const size_t from = at + key.size(), to = std::min(lsan.find(':', from), lsan.size());
        const std::string copy = dir + "/lsan.supp";
        std::error_code ec;
        fs::copy_file(lsan.substr(from, to - from), copy, fs::copy_options::overwrite_existing, ec);
        chmod(copy.c_str(), 0644);
        lsan.replace(from, to - from, copy);
        return "export LSAN_OPTIONS='" + lsan + "'\n";
    }

    std::string Save() {
        std::string bytes;
        ReadBytes(dir + "/data/save", bytes);
        return bytes;
    }

    // Pixels of the game's picture (the window sits at the screen's top left) as 8-bit RGB.
    std::vector<Rgb> Picture(const std::string& name) {
        const std::string png = dir + "/" + name + ".png", raw = dir + "/" + name + ".rgb";
        std::vector<Rgb> px;
        if (!Screenshot(display.name, png)) return px;
        if (RunCommand({"convert", png, "-crop", "640x480+0+0", "-depth", "8", "rgb:" + raw}, display.name) != 0)
            return px;
        std::string bytes;
        if (!ReadBytes(raw, bytes) || bytes.size() != 640u * 480u * 3u) return px;
        for (size_t i = 0; i < bytes.size(); i += 3)
            px.push_back({static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]),
                          static_cast<unsigned char>(bytes[i + 2])});
        return px;
    }
    // Pixels of the rectangle that differ clearly from the colour at its top-left corner.
    static int Marked(const std::vector<Rgb>& px, int x0, int y0, int x1, int y1) {
        if (px.size() != 640u * 480u) return 0;
        const Rgb bg = px[y0 * 640 + x0];
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb p = px[y * 640 + x];
                n += std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 120;
            }
        return n;
    }
    // The first entry's words stand on the title.
    void ExpectFirstEntryDrawn(const std::string& name) {
        std::vector<Rgb> px = Picture(name);
        ASSERT_EQ(px.size(), 640u * 480u) << "no screenshot";
        EXPECT_GT(Marked(px, 440, 126, 620, 154), 40) << "no text where the first entry stands (" << name << ".png)";
    }
};

}  // namespace

TEST_F(Fault, EmptyDataDirectoryShowsTheTitleAndEndsTheGameAtTheFirstArea) {
    dir = MakeRunDir();
    ASSERT_FALSE(dir.empty());
    Launch();
    ExpectFirstEntryDrawn("empty_title");
    StartFirstLevel();
    // No level file and no bitmap: the area cannot load, and the game phase ends there.
    ExpectCleanExit();
    const std::string log = Log();
    const size_t thrown = log.find("例外:Unknown\n");
    ASSERT_NE(thrown, std::string::npos) << log;
    EXPECT_LT(thrown, log.find("ゲーム完了")) << log;
    EXPECT_NE(log.find("Music:data\\ms\\01_doukutsu.midを読み込み失敗ました。"), std::string::npos) << log;
    EXPECT_EQ(Save(), std::string(24, '\0'));
}

// Content taken away file by file: the title and a level still run and end normally.
struct MissingCase {
    const char* name;
    std::function<bool(const fs::path&)> remove;
    const char* logged;  // a line the missing files put in the log, or nullptr when they put none
    bool pictures;       // whether the pictures are still there to be drawn
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class MissingContent : public Fault, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingContent, TitleAndLevelRunAndTheGameEndsNormally) {
    CopyData();
    ASSERT_GT(RemoveFiles(dir + "/data", GetParam().remove), 0);
    Launch();
    ExpectFirstEntryDrawn(std::string(GetParam().name) + "_title");
    // The title's cat, below the display switch: colours without pictures, a plain white quad without.
    const std::vector<Rgb> title = Picture(std::string(GetParam().name) + "_title_picture");
    ASSERT_EQ(title.size(), 640u * 480u) << "no screenshot";
    if (GetParam().pictures) {
        EXPECT_GT(Marked(title, 70, 340, 240, 470), 500) << "the title picture is missing";
    } else {
        EXPECT_EQ(Marked(title, 70, 340, 240, 470), 0) << "a title picture drawn from no file";
    }
    StartFirstLevel();
    ASSERT_TRUE(WaitFor([&] { return LogHas("Image:data\\ground.png"); }, 10000)) << Log();
    Pause(2000);  // the level plays: the cat falls, the enemies come in, the first line shows
    // The level is drawn, pictures or not, with its words in whatever font stands in.
    const std::vector<Rgb> level = Picture(std::string(GetParam().name) + "_level");
    ASSERT_EQ(level.size(), 640u * 480u) << "no screenshot";
    int lifeBar = 0, timeText = 0;
    for (int y = 400; y < 420; ++y)
        for (int x = 40; x < 600; ++x) lifeBar += level[y * 640 + x].g > 200 && level[y * 640 + x].r < 60;
    for (int y = 2; y < 32; ++y)
        for (int x = 14; x < 130; ++x) {
            const Rgb p = level[y * 640 + x];
            timeText += p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_GT(lifeBar, 500) << "no life bar (" << GetParam().name << "_level.png)";
    EXPECT_GT(timeText, 30) << "no clock (" << GetParam().name << "_level.png)";
    EXPECT_GT(Marked(level, 80, 430, 560, 472), 200) << "no message line (" << GetParam().name << "_level.png)";
    ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the game ended in the level\n" << Log();
    Escape();
    ExpectCleanExit();
    const std::string log = Log();
    if (GetParam().logged) {
        EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("例外:"), std::string::npos) << log;
    EXPECT_EQ(Save().size(), 24u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MissingContent,
    ::testing::Values(
        MissingCase{"pictures", [](const fs::path& p) { return p.extension() == ".png"; }, nullptr, false},
        MissingCase{"sounds", [](const fs::path& p) { return p.parent_path().filename() == "ms"; },
                    "Music:data\\ms\\01_doukutsu.midを読み込み失敗ました。", true},
        MissingCase{"font", [](const fs::path& p) { return p.filename() == "mt_tare_small.ttf"; }, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fault, ReadOnlyDataDirectoryAtExitKeepsTheOldRecordsAndEnds) {
    CopyData();
    std::string records(24, '\0');
    records[0] = '\x39', records[1] = '\x30';  // level 1 cleared with 12 345 ms left
    std::ofstream(dir + "/data/save", std::ios::binary) << records;
    std::string program = kGame;
    if (geteuid() == 0) {
        // Permission bits do not stop root: the game runs as nobody in a directory it may write, beside data/.
        program = dir + "/as-nobody.sh";
        std::ofstream(program) << "#!/bin/sh\n"
                               << ReadableSuppressions() << "exec setpriv --reuid=65534 --regid=65534 --clear-groups "
                               << kGame << "\n";
        chmod(program.c_str(), 0755);
        chmod(dir.c_str(), 0777);
        chmod((dir + "/output.txt").c_str(), 0666);
    }
    Launch(program);
    ASSERT_EQ(chmod((dir + "/data").c_str(), 0555), 0);
    Escape();
    ExpectCleanExit();
    EXPECT_EQ(Save(), records);
    EXPECT_FALSE(fs::exists(dir + "/data/save.tmp"));
    const std::string log = Log();
    // The lost records are named between the teardown and the last line.
    const size_t failed = log.find("セーブファイルを書き込めませんでした。\n");
    ASSERT_NE(failed, std::string::npos) << log;
    EXPECT_LT(log.find("破棄完了"), failed) << log;
}

TEST_F(Fault, TwentyDisplaySwitchesInARowLeaveAWorkingWindow) {
    CopyData();
    Launch();
    // The first press is seen through, so the keys are known to reach the game.
    ASSERT_TRUE(PressKey(display.name, "alt+Return", 80));
    ASSERT_TRUE(WaitFor([&] { return FullScreenWindowShown(display.name); }, 10000));
    for (int press = 2; press <= 20; ++press) {
        ASSERT_TRUE(PressKey(display.name, "alt+Return", 80)) << "press " << press;
        Pause(40);
    }
    // An even number of switches ends windowed; the game goes on drawing its title.
    ASSERT_TRUE(WaitFor([&] { return !FullScreenWindowShown(display.name); }, 10000));
    Pause(1000);
    ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the game ended\n" << Log();
    window = FindWindow(display.name);
    ASSERT_FALSE(window.empty());
    MouseMove(display.name, 320, 400, window);
    ExpectFirstEntryDrawn("after_switches");
    Escape();
    ExpectCleanExit();
    EXPECT_EQ(Log().find("例外:"), std::string::npos) << Log();
}

TEST_F(Fault, EscapeDuringALevelEndsTheGameAndSaves) {
    CopyData();
    Launch();
    StartFirstLevel();
    ASSERT_TRUE(WaitFor([&] { return LogHas("Image:data\\ground.png"); }, 10000)) << Log();
    Pause(1500);
    // Fire a few shots so the level is busy when it is cut off.
    MouseMove(display.name, 600, 200, window);
    ButtonDown(display.name, 1);
    Pause(300);
    Escape();
    ButtonUp(display.name, 1);
    ExpectCleanExit();
    const std::string log = Log();
    EXPECT_EQ(log.find("例外:"), std::string::npos) << log;
    EXPECT_LT(log.find("ゲーム完了"), log.find("破棄完了")) << log;
    EXPECT_EQ(Save(), std::string(24, '\0'));
}
