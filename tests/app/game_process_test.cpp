// game_process_test.cpp -- the game binary on a private X display: start-up and shut-down log, save, display switch.
#include "support/support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>

using namespace zubtest;

namespace {

const std::string kGame = ZUB_BIN_DIR "/zubravel";

// The loading lines of pictures, sounds and music depend on the content; the
// start-up and shut-down lines around them do not.
std::vector<std::string> SequenceLines(const std::string& dir) {
    // Only start-up and shut-down lines are kept; rfind at position 0 tests for the Image:, Sound:
    // and Music: prefixes.
    std::vector<std::string> kept;
    for (const std::string& line : ReadLogLines(dir))
        if (line.rfind("Image:", 0) != 0 && line.rfind("Sound:", 0) != 0 && line.rfind("Music:", 0) != 0)
            kept.push_back(line);
    return kept;
}

const std::vector<std::string> kWithSound = {"SDL_Initに成功しました。",
                                             "Mix_OpenAudioに成功しました。",
                                             "初期化完了",
                                             "ゲーム完了",
                                             "OpenGLの破棄開始",
                                             "OpenGLの破棄終了",
                                             "破棄完了",
                                             "SDL_Quitに成功しました。",
                                             "アプリケーションをシャットダウンします。"};
// With no audio device, "音楽無しです。" follows the failed Mix_OpenAudio, and no SDL_Quit line is
// expected.
const std::vector<std::string> kWithoutSound = {"SDL_Initに成功しました。",
                                                "Mix_OpenAudioに失敗しました。",
                                                "音楽無しです。",
                                                "初期化完了",
                                                "ゲーム完了",
                                                "OpenGLの破棄開始",
                                                "OpenGLの破棄終了",
                                                "破棄完了",
                                                "アプリケーションをシャットダウンします。"};

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartXvfb(display)) << "Xvfb did not start";
        dir = MakeRunDir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        // A wait of 0 only checks whether the game has already ended; a game still running is
        // killed.
        if (pid > 0 && !WaitExit(pid, 0)) KillProgram(pid);
        StopXvfb(display);
        RemoveRunDir(dir);
    }
    // env is taken by value, so adding DISPLAY leaves the caller's list untouched.
    void Start(Env env) {
        env.push_back({"DISPLAY", display.name});
        pid = StartProgram(kGame, dir, env);
        ASSERT_GT(pid, 0);
        // First a window must appear, then the log must show that start-up finished, before input
        // is sent.
        ASSERT_TRUE(WaitFor([&] { return !(window = FindWindow(display.name)).empty(); }, 20000))
            << "no window\n"
            << Output() << ReadLogUtf8(dir);
        // The drawing has started once the first frame is through.
        ASSERT_TRUE(WaitFor([&] { return ReadLogUtf8(dir).find("初期化完了") != std::string::npos; }, 20000));
        MouseMove(display.name, 320, 240, window);  // keyboard focus follows the pointer without a window manager
    }
    void ExpectCleanExit() {
        int status = -1;
        ASSERT_TRUE(WaitExit(pid, 20000, &status)) << "the game did not end";
        pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << Output();
    }
    std::string Output() {
        std::string output;
        ReadBytes(dir + "/output.txt", output);
        // Capped at 4000 bytes so a failure message stays readable.
        return output.substr(0, 4000);
    }
    std::string Save() {
        std::string bytes;
        ReadBytes(dir + "/data/save", bytes);
        return bytes;
    }
    Display display;
    std::string dir, window;
    pid_t pid = -1;
};

}  // namespace

TEST_F(GameProcess, CloseButtonWithDiskAudioLogsEveryStepAndSaves) {
    // The disk driver writes the mix to a file in the run directory, so audio opens with no sound
    // device.
    Start({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", dir + "/mix.raw"}});
    ASSERT_TRUE(CloseWindow(display.name, window));
    ExpectCleanExit();
    EXPECT_EQ(SequenceLines(dir), kWithSound);
    EXPECT_EQ(Save(), std::string(24, '\0'));
}

TEST_F(GameProcess, EscapeWithoutAudioDeviceRunsSilentAndKeepsTheRecords) {
    // Level 1 cleared with 12 345 ms left, level 6 with a corrupt negative value.
    std::string records(24, '\0');
    // Bytes 0x39, 0x30 read as a little-endian 0x3039 = 12345; the 24 bytes hold six four-byte
    // values, so offset 20 is level 6.
    records[0] = '\x39', records[1] = '\x30';
    records.replace(20, 4, "\xff\xff\xff\xff");
    { std::ofstream(dir + "/data/save", std::ios::binary) << records; }
    Start({{"SDL_AUDIODRIVER", "zub-no-such-driver"}});
    ASSERT_TRUE(KeyDown(display.name, "Escape"));  // held until the game has ended
    ExpectCleanExit();
    KeyUp(display.name, "Escape");
    EXPECT_EQ(SequenceLines(dir), kWithoutSound);
    std::string log = ReadLogUtf8(dir);
    EXPECT_EQ(log.find("Sound:"), std::string::npos);
    EXPECT_EQ(log.find("Music:"), std::string::npos);
    // The records come back byte for byte, the corrupt value included.
    EXPECT_EQ(Save(), records);
}

TEST_F(GameProcess, AltEnterSwitchesOncePerPressAndKeepsTheWindow) {
    Start({{"SDL_AUDIODRIVER", "zub-no-such-driver"}});
    ASSERT_FALSE(FullScreenWindowShown(display.name));
    for (int press = 1; press <= 4; ++press) {
        // Odd presses end full screen and even presses end windowed.
        bool full = press % 2 == 1;
        // Held for many ticks: a chord handled on the key state would switch again and again.
        ASSERT_TRUE(PressKey(display.name, "alt+Return", 400));
        EXPECT_TRUE(WaitFor([&] { return FullScreenWindowShown(display.name) == full; }, 5000)) << "press " << press;
        // After a further 300 ms the state must be unchanged, which would show a second switch
        // from the same press.
        usleep(300 * 1000);
        EXPECT_EQ(FullScreenWindowShown(display.name), full) << "press " << press;
        EXPECT_FALSE(FindWindow(display.name).empty()) << "press " << press;
        if (full) Screenshot(display.name, dir + "/full.png");
    }
    // The window may have been recreated, so the pointer is moved over the current one to give it
    // focus.
    MouseMove(display.name, 320, 240, FindWindow(display.name));
    ASSERT_TRUE(KeyDown(display.name, "Escape"));  // held until the game has ended
    ExpectCleanExit();
    KeyUp(display.name, "Escape");
    EXPECT_EQ(SequenceLines(dir), kWithoutSound);
}

// An unknown video driver makes SDL_Init fail: the game still exits with 0 and logs one line that
// carries the platform's error text.
TEST(GameProcessNoDisplay, FailedPlatformStartLogsOneLineAndSavesNothing) {
    std::string dir = MakeRunDir();
    pid_t pid = StartProgram(kGame, dir,
                             {{"SDL_VIDEODRIVER", "zub-no-such-driver"},
                              {"SDL_AUDIODRIVER", "disk"},
                              {"SDL_DISKAUDIOFILE", dir + "/mix.raw"}});
    int status = -1;
    ASSERT_TRUE(WaitExit(pid, 20000, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto lines = ReadLogLines(dir);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("SDL_Initに失敗しました。", 0), 0u) << lines[0];
    EXPECT_GT(lines[0].size(), std::string("SDL_Initに失敗しました。").size()) << "the platform's error text";
    std::string save;
    // ReadBytes fails here because no save file was created.
    EXPECT_FALSE(ReadBytes(dir + "/data/save", save));
    RemoveRunDir(dir);
}
