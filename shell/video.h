// video.h -- the OpenGL window: its size, the 4:3 picture in it, full screen, the mode switches and the projection.
#pragma once
#include "shell/vec2.h"

// The game draws and thinks in one logical screen of 640 x 480 pixels; the
// window shows it as the largest 4:3 rectangle that fits, between black bars.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct PixelSize {
    int w = 0, h = 0;
};
// A rectangle of window pixels, x and y from the window's top-left corner.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The window for a desktop of w x h pixels: the largest whole multiple of
// 640 x 480 within 90 % of both sides, and never less than 640 x 480.
PixelSize WindowSizeForDesktop(int desktopW, int desktopH);
// The largest 4:3 rectangle within a window of w x h pixels, centred.
PixelRect PictureRectIn(int windowW, int windowH);
// A window pixel as a point of the logical screen, through the picture; a
// pixel over the bars (or off the window) clamps to the picture's edge.
Vec2 WindowToScreen(const PixelRect& picture, int x, int y);

// Graphics resources live above the shell; they plug in here so that the
// shell can create, re-upload and release them at the right moments.
struct VideoHooks {
    void (*createFont)() = nullptr;       // InitVideo, after the mode is set
    void (*reloadTextures)() = nullptr;   // after a mode set that made a new GL context, first
    void (*reloadFontPages)() = nullptr;  // the same, after the textures
    // InitVideo, and after every mode set that changed the picture's scale
    // (window pixels per logical pixel), after any reload.
    void (*pictureScale)(float scale) = nullptr;
    void (*deleteTextures)() = nullptr;  // ShutdownVideo
    void (*releaseFont)() = nullptr;     // ShutdownVideo, after the textures
};
void SetVideoHooks(const VideoHooks& hooks);

// How InitVideo opens the window. The game fits it to the desktop and lets the
// player resize it; tools and tests that never call this keep the fixed
// 640 x 480 window they draw and read back in.
struct WindowPlan {
    bool fitDesktop = false;
    PixelSize size;  // a remembered window size, clamped to the desktop; 0 x 0: the desktop's multiple
    bool fullscreen = false;
};
void PlanWindow(const WindowPlan& plan);

// Options of the SDL library for the window as this file makes it; before SDL_Init.
void PrepareVideoLibrary();
// Reads the desktop's size (once per process, before the first mode set: after
// it the SDL 1.2s disagree), sets the mode, caption and font, then the projection.
void InitVideo();
// The frustum and camera for a logical screen of w x h, shown in the picture's
// rectangle of the window (the viewport and the scissor box).
void SetProjection(float w, float h);
// Switches between the window and full screen at the desktop's own size (the
// old 640 x 480 full-screen mode only where the desktop's size is unknown);
// back in the window, the window has its previous size again. Asked for
// during a frame, it happens at ApplyWindowChanges.
void ToggleFullscreen();
// The window system made the window w x h: kept until ApplyWindowChanges, so
// that a burst of resizes costs one mode set. Ignored in full screen and for
// fixed windows.
void RequestResize(int w, int h);
// A switch asked for during the last frame, else the mode set for the last
// requested size, if any (the main loop, before each frame).
void ApplyWindowChanges();
// Drawing stays within the picture from BeginPictureClip; EndPictureClip
// clears the bars around it to black and ends that.
void BeginPictureClip();
void EndPictureClip();
// Deletes the cached textures and the font ("OpenGLの破棄開始/終了").
void ShutdownVideo();
bool VideoReady();
bool IsFullscreen();
// The window's size when not in full screen: the size restored after it.
PixelSize WindowedSize();
// Counts the GL contexts the window has had: what was uploaded under another count is gone.
int VideoContextSerial();
// Where the picture lies in the window now, and its scale in window pixels per logical pixel.
PixelRect PictureRect();
float PictureScale();
