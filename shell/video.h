// video.h -- the one 640 x 480 OpenGL window, its projection and mode switches.
#pragma once

// Graphics resources live above the shell; they plug in here so that the
// shell can create, re-upload and release them at the right moments.
struct VideoHooks {
    void (*createFont)() = nullptr;       // InitVideo, after the mode is set
    void (*reloadTextures)() = nullptr;   // ToggleFullscreen, first
    void (*reloadFontPages)() = nullptr;  // ToggleFullscreen, after the textures
    void (*deleteTextures)() = nullptr;   // ShutdownVideo
    void (*releaseFont)() = nullptr;      // ShutdownVideo, after the textures
};
void SetVideoHooks(const VideoHooks& hooks);

// Sets the mode, caption and font, then the projection.
void InitVideo();
// Viewport, frustum and camera for a screen of w x h pixels.
void SetProjection(float w, float h);
// Switches between window and full screen, re-uploading every texture.
void ToggleFullscreen();
// Deletes the cached textures and the font ("OpenGLの破棄開始/終了").
void ShutdownVideo();
bool VideoReady();
bool IsFullscreen();
