// replay_game_test.cpp -- the real game records the levels played and plays a replay back; the simulator ends the recorded plays as the game did.
#include "support/support.h"

#include "game_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace zubtest;

namespace {

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::string s;
    ReadBytes(path.string(), s);
    return s;
}

// The "# key value" lines of a replay's header.
std::map<std::string, std::string> Header(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && line.rfind("# ", 0) == 0) {
        const size_t space = line.find(' ', 2);
        if (space != std::string::npos) keys[line.substr(2, space - 2)] = line.substr(space + 1);
    }
    return keys;
}

// A level of one short area from level 1's first bitmap, the cat starting near
// its exit; one closing line after each ending.
void WriteFixtureLevel(const std::string& dir, int level, const std::string& enemies, int maxEnemy) {
    const fs::path data = fs::path(dir) / "data" / "levels";
    const fs::path folder = data / std::to_string(level);
    const fs::path bitmap = data / "1" / "1.bmp";
    if (level != 1) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(bitmap, folder / "1.bmp");
    }
    WriteText(folder / "level", "{ area = 1, }\n");
    WriteText(folder / "msg", "{ gameover = [ \"over\" ], complete = [ \"done\" ], }\n");
    WriteText(folder / "1.area", "{ posx = 124, scale = 36, type = 0, max_enemy = " + std::to_string(maxEnemy) +
                                     ", enemies = [" + enemies + "], messages = [], }\n");
}

struct Rgb {
    int r, g, b;
};

class GameReplays : public ::testing::Test, protected GameRun {
protected:
    int shots = 0;

    void SetUp() override {
        if (!fs::exists(ZUB_BIN_DIR "/zubravel") || !fs::exists(ZUB_BIN_DIR "/zubravel-sim"))
            GTEST_SKIP() << "no game or simulator binary at " ZUB_BIN_DIR;
        if (!fs::exists(ZUB_RUN_DIR "/data/levels/1/level")) GTEST_SKIP() << "no built data (build the data target)";
        ASSERT_TRUE(OpenRun()) << "no private Xvfb or run directory";
        WriteFixtureLevel(dir, 1, "", 0);
        // Enemies that spawn, act on the shared generator, and a last boss that summons.
        WriteFixtureLevel(dir, 2,
                          " { name = LastBoss, x = 20, life = 50 }, { name = Mask, x = 100, life = 0.3 },"
                          " { name = Egg, x = 108, life = 0.3 } ",
                          3);
    }

    void TearDown() override { CloseRun(HasFailure()); }

    fs::path Replays() const { return fs::path(dir) / "replays"; }

    // A screenshot's pixel at a game position (the window sits at the screen's top-left).
    bool ScreenAt(const std::vector<std::pair<int, int>>& points, std::vector<Rgb>& out) {
        const std::string png = dir + "/shot" + std::to_string(shots++) + ".png";
        const std::string raw = dir + "/shot.rgb";
        std::string rgb;
        if (!Retried([&] { return Screenshot(display.name, png); }) ||
            RunCommand({"convert", png, "-depth", "8", "rgb:" + raw}, display.name) != 0 || !ReadBytes(raw, rgb) ||
            rgb.size() != 1024u * 768u * 3u)
            return false;
        out.clear();
        for (auto [x, y] : points) {
            const size_t i = (static_cast<size_t>(y) * 1024 + x) * 3;
            out.push_back(
                {static_cast<uint8_t>(rgb[i]), static_cast<uint8_t>(rgb[i + 1]), static_cast<uint8_t>(rgb[i + 2])});
        }
        return true;
    }
    // The title: its near-white background in a corner, and the first entry's blue.
    bool TitleShown() {
        std::vector<Rgb> p;
        if (!ScreenAt({{630, 8}, {20, 460}}, p)) return false;
        return p[0].r > 240 && p[0].g > 240 && p[0].b > 240 && p[1].r > 240 && p[1].g > 240 && p[1].b > 240;
    }
    bool WaitForTitle(int timeoutMs = 30000) {
        return WaitFor([&] { return TitleShown(); }, timeoutMs);
    }

    bool Launch(const std::vector<std::string>& args = {}) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            // The log of a run before would answer for this one.
            std::error_code ec;
            fs::remove(fs::path(dir) / "log.txt", ec);
            pid = StartProgram(ZUB_BIN_DIR "/zubravel", dir, GameEnv(), args);
            if (pid <= 0) return false;
            bool refused = false;
            const bool up = WaitFor(
                [&] {
                    refused = LogHas("SDL_Initに失敗しました");
                    return refused || LogHas("初期化完了");
                },
                30000);
            if (up && !refused) return true;
            KillProgram(pid);
            pid = -1;
            if (!refused) return false;
            Pause(300);
        }
        return false;
    }

    // A replay's playback ends as a level does, which may take a little longer.
    bool Quit() { return QuitGame(20000); }

    void ClickAt(int x, int y) {
        Retried([&] { return MouseMove(display.name, x, y); });
        Pause(60);
        Retried([&] { return ButtonDown(display.name, 1); });
        Pause(100);  // several ticks: the game samples the button down
        Retried([&] { return ButtonUp(display.name, 1); });
        Pause(60);
    }

    // Clicks the level's entry on the title until the title is gone.
    bool StartLevel(int level) {
        if (!WaitForTitle()) return false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            ClickAt(520, 140 + 26 * (level - 1));
            if (WaitFor([&] { return !TitleShown(); }, 3000)) return true;
        }
        return false;
    }

    // Fires the main cannon to the left (its recoil carries the cat out at the right
    // end), then clicks through the closing line, until the level's replay is written.
    bool PlayToTheEnd(int level) {
        const fs::path last = Replays() / ("level-" + std::to_string(level) + "-last.rep");
        for (int click = 0; click < 60; ++click) {
            ClickAt(20, 240);
            if (WaitFor([&] { return fs::exists(last); }, 700)) return true;
        }
        return false;
    }
};

TEST_F(GameReplays, RecordedPlaysEndInTheSimulatorAsInTheGameAndPlayBackInTheWindow) {
    ASSERT_TRUE(Launch());
    // Two levels in one process, the second after the first has drawn from every generator.
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(StartLevel(level));
        ASSERT_TRUE(PlayToTheEnd(level)) << Log();
    }
    // Level 1 again, left by Escape in the middle.
    ASSERT_TRUE(StartLevel(1));
    Pause(500);
    ASSERT_TRUE(Quit());

    const std::vector<int32_t> saved = ReadSave(dir);
    ASSERT_EQ(saved.size(), 6u);
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const fs::path best = Replays() / ("level-" + std::to_string(level) + "-best.rep");
        const auto header = Header(ReadText(best));
        ASSERT_EQ(header.count("result"), 1u) << ReadText(best);
        EXPECT_EQ(header.at("result"), "clear");
        EXPECT_EQ(header.at("lang"), "ja");
        EXPECT_EQ(header.at("time_left_ms"), std::to_string(saved[level - 1]));
        EXPECT_GT(saved[level - 1], 150000);
        // The simulator, from nothing but the file, ends where the game ended.
        std::string out;
        const std::string errFile = dir + "/sim-err.txt";
        const int status = RunCommand({"sh", "-c",
                                       "exec '" ZUB_BIN_DIR "/zubravel-sim' --root '" + dir + "' --input '" +
                                           best.string() + "' 2>'" + errFile + "'"},
                                      display.name, &out);
        EXPECT_EQ(status, 0) << out;
        ASSERT_GT(out.size(), 2u);
        EXPECT_EQ(ReadText(errFile), "") << "no warning: the data is the data recorded";
        const std::string lastLine = out.substr(out.rfind('\n', out.size() - 2) + 1);
        EXPECT_NE(lastLine.find("\"state\":1002,"), std::string::npos) << lastLine;
        EXPECT_NE(lastLine.find("\"tick\":" + header.at("ticks") + ","), std::string::npos) << lastLine;
        EXPECT_NE(lastLine.find("\"elapsed_ms\":" + std::to_string(180000 - saved[level - 1]) + ","), std::string::npos)
            << lastLine;
        std::string times = "\"clear_times\":[";
        for (int i = 0; i < 6; ++i) times += (i ? "," : "") + std::to_string(i == level - 1 ? saved[i] : 0);
        EXPECT_NE(lastLine.find(times + "]"), std::string::npos) << lastLine;
    }
    EXPECT_EQ(Header(ReadText(Replays() / "level-2-last.rep")).at("result"), "clear");
    const std::string quit = ReadText(Replays() / "level-1-last.rep");
    const auto quitHeader = Header(quit);
    EXPECT_EQ(quitHeader.at("result"), "quit") << quit;
    EXPECT_GT(std::stoi(quitHeader.at("ticks")), 0);
    EXPECT_GT(std::stoi(quitHeader.at("time_left_ms")), 170000);

    // Played back in the window: the clear of level 2 to its end, then the title, with
    // no time stored and nothing recorded; then the play that was quit, to its last tick.
    WriteText(fs::path(dir) / "data" / "save", std::string(24, '\0'));
    const std::string recorded = ReadText(Replays() / "level-2-best.rep");
    fs::remove(Replays() / "level-2-last.rep");
    const auto before = fs::last_write_time(Replays() / "level-1-last.rep");
    struct Playback {
        const char* file;
        std::map<std::string, std::string> header;
    };
    const Playback playbacks[] = {{"level-2-best.rep", Header(recorded)}, {"level-1-last.rep", quitHeader}};
    for (const Playback& p : playbacks) {
        SCOPED_TRACE(p.file);
        ASSERT_TRUE(Launch({"--replay", (Replays() / p.file).string()}));
        const std::string end = "Replay: played to its end: " + p.header.at("result") + " after " +
                                p.header.at("ticks") + " ticks with " + p.header.at("time_left_ms") + " ms left.";
        EXPECT_TRUE(WaitFor([&] { return LogHas("Replay: played to its end:"); }, 120000)) << Log();
        EXPECT_TRUE(LogHas(end)) << Log();
        EXPECT_TRUE(WaitForTitle()) << "the title follows the replay";
        ASSERT_TRUE(Quit());
    }
    EXPECT_EQ(ReadSave(dir), std::vector<int32_t>(6, 0)) << "a replay stores no time";
    EXPECT_FALSE(fs::exists(Replays() / "level-2-last.rep")) << "a replay records nothing";
    EXPECT_EQ(fs::last_write_time(Replays() / "level-1-last.rep"), before);
    EXPECT_EQ(ReadText(Replays() / "level-2-best.rep"), recorded);
}

// A file the game cannot play is one log line naming its fault, and the title.
TEST_F(GameReplays, BadReplayFilesGiveALogLineAndTheTitle) {
    std::string summons = "0";
    for (int i = 1; i < 31; ++i) summons += ",0";
    const std::string header =
        "# zubravel replay 1\n# level 1\n# lang ja\n# result quit\n# ticks 9\n"
        "# time_left_ms 178980\n# data 0000000000000000\n# state random=1 terrain=1 summons=" +
        summons + "\n";
    const std::string huge = dir + "/huge.rep";
    WriteText(huge, "# zubravel replay 1\n# level 1\n");
    ASSERT_EQ(truncate(huge.c_str(), off_t{5} << 30), 0);
    struct Case {
        const char* what;
        std::string text;  // "" for a file not written here
        std::string file;
        std::string says;  // what the log line says after the file's name
    };
    const Case cases[] = {
        {"missing", "", dir + "/missing.rep", ": cannot read " + dir + "/missing.rep;"},
        {"garbage", "\x89PNG\r\n\x1a\n", dir + "/garbage.rep", ": line 1: not a replay"},
        {"ticks out of order", header + "5 1 1 0\n4 1 1 0\n# end\n", dir + "/order.rep",
         ": line 10: ticks must increase;"},
        {"truncated", header + "1 1 1 0\n2 1", dir + "/cut.rep", ": line 10: expected TICK X Y BUTTONS;"},
        {"gigabytes long", "", huge, ": line 3: the file goes on past 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.text.empty()) WriteText(c.file, c.text);
        ASSERT_TRUE(Launch({"--replay", c.file}));
        EXPECT_TRUE(WaitForTitle()) << "the title instead";
        ASSERT_TRUE(Quit());
        const std::string log = Log();
        EXPECT_NE(log.find("Replay: " + c.file + c.says), std::string::npos) << log;
        EXPECT_NE(log.find("the title is shown instead."), std::string::npos) << log;
        EXPECT_FALSE(LogHas("Music:data\\ms\\01_doukutsu.mid")) << "no level started";
    }
}

}  // namespace
