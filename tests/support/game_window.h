// game_window.h -- the game's window in a scratch folder on the built data, for the in-process suites of the title and the stage.
#pragma once
#include "gfx/text.h"
#include "gfx/video_hooks.h"
#include "shell/video.h"
#include "stage/stage.h"
#include "support/window.h"

#include <filesystem>
#include <string>

// Enters a scratch folder named from prefix on the built data of builtRunDir, then
// opens the window as the game does: its font registered, textures and font
// following the GL context. False, with why set, when either fails.
inline bool OpenGameWindowOnBuiltData(const std::filesystem::path& builtRunDir, const std::string& prefix,
                                      std::string& runDir, std::string& why) {
    runDir = EnterScratchRun(builtRunDir, prefix, why);
    if (runDir.empty()) return false;
    RegisterFontFile("data\\mt_tare_small.ttf");
    InstallGfxVideoHooks();
    return OpenTestWindow(why);
}

// Closes the window (when it opened), lets the stage's files go and removes the
// scratch folder. SDL stays up until the process ends: SDL_Quit would orphan
// blocks the GL driver keeps, which the leak checker cannot trace to their library.
inline void CloseGameWindowOnBuiltData(bool opened, const std::string& runDir) {
    if (opened) ShutdownVideo();
    ReleaseStage();
    if (!runDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(runDir, ec);
    }
}
