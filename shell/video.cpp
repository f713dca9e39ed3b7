// video.cpp -- the 640 x 480 OpenGL window: mode set, projection, full-screen switch and teardown.
#include "shell/video.h"

#include "shell/log.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

namespace {

struct VideoState {
    int width = 640, height = 480;
    int bitsPerPixel = 0;
    SDL_Surface* surface = nullptr;  // kept as the mode set returned it
    bool fullscreen = false;
    bool ready = false;
    VideoHooks hooks;
};
VideoState g_video;

void SetMode() {
    Uint32 flags = SDL_OPENGL | (g_video.fullscreen ? SDL_FULLSCREEN : 0);
    g_video.surface = SDL_SetVideoMode(g_video.width, g_video.height, g_video.bitsPerPixel, flags);
}

void Call(void (*hook)()) {
    if (hook) hook();
}

}  // namespace

void SetVideoHooks(const VideoHooks& hooks) { g_video.hooks = hooks; }

void InitVideo() {
    g_video.width = 640;
    g_video.height = 480;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    g_video.bitsPerPixel = info && info->vfmt ? info->vfmt->BitsPerPixel : 0;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    g_video.fullscreen = false;
    SetMode();
    SDL_WM_SetCaption("ZUBRAVEL", nullptr);
    g_video.ready = true;
    Call(g_video.hooks.createFont);
    SetProjection(640, 480);
}

void SetProjection(float w, float h) {
    g_video.width = static_cast<int>(w);
    g_video.height = static_cast<int>(h);
    glViewport(0, 0, g_video.width, g_video.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom positive and top negative so that y grows downwards on screen.
    int halfW = g_video.width / 2, halfH = g_video.height / 2;
    glFrustum(-halfW, halfW, halfH, -halfH, 1.0, 2000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 1000, 0, 0, 0, 0, 1, 0);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ToggleFullscreen() {
    g_video.fullscreen = !g_video.fullscreen;
    // Each mode set gives a new GL context: everything uploaded must be uploaded again.
    SetMode();
    SetProjection(640, 480);
    Call(g_video.hooks.reloadTextures);
    Call(g_video.hooks.reloadFontPages);
}

void ShutdownVideo() {
    LogStream() << "OpenGLの破棄開始\n" << std::flush;
    Call(g_video.hooks.deleteTextures);
    Call(g_video.hooks.releaseFont);
    LogStream() << "OpenGLの破棄終了\n" << std::flush;
}

bool VideoReady() { return g_video.ready; }
bool IsFullscreen() { return g_video.fullscreen; }
