// main.cpp -- the game's entry.
#include "app/entry.h"
#include "frontend/frontend.h"
#include "shell/input.h"
#include "shell/video.h"

#if __has_include("gfx/video_hooks.h")
#include "gfx/video_hooks.h"
#define ZUB_HAVE_GFX_HOOKS 1
#endif

// The game phase: the 640 x 480 projection, then the main loop until the window closes.
static void RunGame() {
    SetProjection(640, 480);
    RunMainLoop(FrontEndFrame);
}

int main() {
#ifdef ZUB_HAVE_GFX_HOOKS
    InstallGfxVideoHooks();  // font and textures follow the window's GL context
#endif
    return RunEntry({InitVideo, RunGame, ShutdownVideo});
}
