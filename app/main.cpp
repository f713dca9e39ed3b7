// main.cpp -- the game's entry.
#include "app/entry.h"
#include "frontend/frontend.h"
#include "gfx/video_hooks.h"
#include "shell/main_loop.h"
#include "shell/video.h"

// The game phase: the logical 640 x 480 projection, then the main loop until the window closes.
static void RunGame() {
    SetProjection(kScreenWidth, kScreenHeight);
    RunMainLoop(FrontEndFrame);
}

int main() {
    InstallGfxVideoHooks();        // font and textures follow the window's GL context and scale
    InstallLevelPictureLoading();  // a level's pictures load as it starts
    return RunEntry({OpenGameWindow, RunGame, CloseGameWindow});
}
