// game_run.h -- the real game as a process on a private Xvfb, in a run directory with the built data: what the game, window and replay suites share.
#pragma once
#include "support/support.h"

#include <cstdint>
#include <string>
#include <vector>

// The six best times in dir's save (24 little-endian bytes), empty when it is not that.
std::vector<int32_t> ReadSave(const std::string& dir);

// Mixed into a GoogleTest fixture beside ::testing::Test (or TestWithParam), so the
// fixture's own helpers keep using display, dir and pid as members.
class GameRun {
protected:
    zubtest::Display display;
    std::string dir;  // the run directory: log.txt, the save, screenshots, replays
    pid_t pid = -1;   // the game, while it runs
    void* keepAlive = nullptr;

    // Starts the display (an Xvfb screen as StartXvfb takes it) and makes the run
    // directory with a copy of the built data; false when either fails.
    bool OpenRun(const std::string& screen = "1024x768x24");
    // Kills a game still running and stops the display; a failed test keeps its run
    // directory (log, save, screenshots, replays) to look at.
    void CloseRun(bool failed);

    // The environment every run shares: the private display, and sound written to nowhere.
    zubtest::Env GameEnv() const;
    std::string Log() const;
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
    // Holds Escape until the game has written its save and ended (a busy game may
    // drain a short press as down and up at once), fails the test on a sanitizer's
    // report in its output, and tells whether it ended with its closing log line.
    bool QuitGame(int timeoutMs = 15000);
};
