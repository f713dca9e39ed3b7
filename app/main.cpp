// main.cpp -- the game's entry.
#include "app/entry.h"
#include "frontend/frontend.h"
#include "gfx/video_hooks.h"
#include "shell/main_loop.h"
#include "shell/video.h"

// The game phase: the 640 x 480 projection, then the main loop until the window closes.
static void RunGame() {
    SetProjection(640, 480);
    RunMainLoop(FrontEndFrame);
}

int main() {
    InstallGfxVideoHooks();  // font and textures follow the window's GL context
    return RunEntry({InitVideo, RunGame, ShutdownVideo});
}
