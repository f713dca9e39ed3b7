// game_run.cpp -- starting and stopping the private display and run directory of a game process test.
#include "game_run.h"

#include "keepalive.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace zubtest;

// Starts a private Xvfb display, holds one connection open to it, and makes a run directory from
// the built data; CloseRun tears these down, killing a game still running first. GameEnv, Log and
// QuitGame use the display, dir and pid that OpenRun and the fixture set.
bool GameRun::OpenRun(const std::string& screen) {
    if (!StartXvfb(display, screen)) return false;
    // Retried because a freshly started Xvfb may refuse connections; the held connection stops it
    // resetting between game runs.
    Retried([&] { return (keepAlive = HoldDisplay(display.name)) != nullptr; });
    dir = MakeRunDir(ZUB_RUN_DIR "/data");
    return !dir.empty();
}

void GameRun::CloseRun(bool failed) {
    // The game is killed before the display goes, so it never outlives its X server.
    if (pid > 0) KillProgram(pid);
    pid = -1;
    ReleaseDisplay(keepAlive);
    keepAlive = nullptr;
    StopXvfb(display);
    if (!failed)
        RemoveRunDir(dir);
    else if (!dir.empty())
        std::fprintf(stderr, "run directory kept: %s\n", dir.c_str());
}

Env GameRun::GameEnv() const {
    return {{"DISPLAY", display.name},
            {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", "/dev/null"},
            {"SDL_DISKAUDIODELAY", "20"}};
}

std::vector<int32_t> ReadSave(const std::string& dir) {
    std::string bytes;
    if (!ReadBytes(dir + "/data/save", bytes) || bytes.size() != 24) return {};
    std::vector<int32_t> times;
    for (int i = 0; i < 6; ++i) {
        uint32_t v = 0;
        // Little-endian: bytes 7C 75 01 00 give 0x0001757C, which is 95612 ms.
        for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i * 4 + b])) << (8 * b);
        times.push_back(static_cast<int32_t>(v));
    }
    return times;
}

std::string GameRun::Log() const { return ReadLogUtf8(dir); }

bool GameRun::QuitGame(int timeoutMs) {
    // Escape stays down across the whole wait, so a busy game cannot miss the press.
    Retried([&] { return KeyDown(display.name, "Escape"); });
    const bool ended = WaitExit(pid, timeoutMs);
    Retried([&] { return KeyUp(display.name, "Escape"); });
    // pid is cleared only on exit, so CloseRun still kills a game that hung.
    if (ended) pid = -1;
    // In a sanitizer build the game reports memory faults and leaks on its output.
    std::string output;
    ReadBytes(dir + "/output.txt", output);
    for (const char* report : {"Sanitizer", "runtime error:"})
        if (output.find(report) != std::string::npos) ADD_FAILURE() << output;
    return ended && LogHas("アプリケーションをシャットダウンします。");
}
