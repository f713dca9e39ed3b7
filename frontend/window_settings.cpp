// window_settings.cpp -- the game's window opened as the settings file remembers it, and remembered again at exit.
#include "frontend/frontend.h"
#include "frontend/settings.h"
#include "shell/video.h"

namespace {

// What the window was when it opened, as the settings gave it.
Settings g_opened;
PixelSize g_openedSize;

bool Rememberable(PixelSize s) { return IsWindowSize(s.w, s.h); }

}  // namespace

void OpenGameWindow() {
    g_opened = LoadSettings();
    WindowPlan plan;
    plan.fitDesktop = true;
    plan.size = {g_opened.windowWidth, g_opened.windowHeight};
    plan.fullscreen = g_opened.fullscreen;
    PlanWindow(plan);
    InitVideo();
    g_openedSize = WindowedSize();
}

void CloseGameWindow() {
    if (VideoReady()) {
        // A size the player never changed stays unwritten, so that the window
        // still fits the desktop the game finds next time.
        Settings now = g_opened;
        const PixelSize size = WindowedSize();
        if ((size.w != g_openedSize.w || size.h != g_openedSize.h) && Rememberable(size)) {
            now.windowWidth = size.w;
            now.windowHeight = size.h;
        }
        now.fullscreen = IsFullscreen();
        if (now.windowWidth != g_opened.windowWidth || now.windowHeight != g_opened.windowHeight ||
            now.fullscreen != g_opened.fullscreen) {
            // Read again, quietly: another part of the game may have written
            // the file since (the language), and its values are kept.
            Settings file = LoadSettings(true);
            file.windowWidth = now.windowWidth;
            file.windowHeight = now.windowHeight;
            file.fullscreen = now.fullscreen;
            SaveSettings(file);
        }
    }
    ShutdownVideo();
}
