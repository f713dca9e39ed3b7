// window.h -- the drawing tests' window: opening it as the tools do, a scratch run folder on the built data, and failing where a display exists but no window opens.
#pragma once
#include "shell/video.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Opens the tools' fixed 640 x 480 window: SDL's video, then InitVideo. A shared X
// server now and then refuses one of several clients that connect at the same moment
// (SDL then falls back to a text driver) and accepts a moment later, so it is tried
// up to ten times. False, with why saying what failed, when no window opened.
inline bool OpenTestWindow(std::string& why) {
    setenv("SDL_VIDEODRIVER", "x11", 0);
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0) {
            SDL_Quit();
            SDL_Delay(100);
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            why = std::string("SDL_Init: ") + SDL_GetError();
            continue;
        }
        InitVideo();
        if (SDL_GetVideoSurface()) return true;
        why = std::string("no OpenGL window: ") + SDL_GetError();
    }
    return false;
}

// Makes a scratch folder named from prefix, enters it and links data/ there to the
// built data of builtRunDir (read only). Returns the folder, or "" with why set.
inline std::string EnterScratchRun(const std::filesystem::path& builtRunDir, const std::string& prefix,
                                   std::string& why) {
    namespace fs = std::filesystem;
    const fs::path data = builtRunDir / "data";
    if (!fs::exists(data / "levels" / "1" / "level")) {
        why = "no built data at " + data.string() + " (build the data target)";
        return "";
    }
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        why = "no scratch folder";
        return "";
    }
    fs::create_directory_symlink(data, "data");
    return pattern;
}

// scripts/test always runs the suite on a display, so there a window that does not
// open is a fault to report, never a reason to pass quietly; only a machine without
// any display (no DISPLAY) skips the drawing tests. For SetUp and test bodies.
#define ZUB_REQUIRE_WINDOW(open, why)                                                   \
    do {                                                                                \
        if (!(open)) {                                                                  \
            if (const char* display = std::getenv("DISPLAY"))                           \
                FAIL() << "no window although DISPLAY is " << display << ": " << (why); \
            GTEST_SKIP() << "no X display (run under xvfb-run): " << (why);             \
        }                                                                               \
    } while (0)
