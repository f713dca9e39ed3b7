// video.cpp -- the OpenGL window: desktop-fitted size, the letterboxed picture, full screen without a mode change, resizes and teardown.
#include "shell/video.h"

#include "shell/log.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace {

struct VideoState {
    int bitsPerPixel = 0;
    SDL_Surface* surface = nullptr;  // kept as the mode set returned it
    bool fullscreen = false;
    bool ready = false;
    WindowPlan plan;
    bool desktopRead = false;
    PixelSize desktop;                                // 0 x 0 when SDL could not tell
    PixelSize windowed{kScreenWidth, kScreenHeight};  // the window's size outside full screen
    PixelSize current{kScreenWidth, kScreenHeight};   // what the last mode set gave
    PixelSize pending;                                // a resize not applied yet; 0 x 0: none
    bool inFrame = false;                             // between BeginPictureClip and EndPictureClip
    bool toggleAsked = false;                         // a switch asked for during a frame
    PixelRect picture{0, 0, kScreenWidth, kScreenHeight};
    float scale = 1;
    float projectionW = kScreenWidth, projectionH = kScreenHeight;
    // A texture name made in the current GL context: when it is no texture
    // after a mode set, the context is new and everything uploaded is gone.
    GLuint probe = 0;
    int contextSerial = 0;
    VideoHooks hooks;
};
VideoState g_video;

void Call(void (*hook)()) {
    if (hook) hook();
}

bool DesktopKnown() { return g_video.desktop.w > 0 && g_video.desktop.h > 0; }

SDL_Surface* TryMode(PixelSize size, Uint32 flags) {
    return SDL_SetVideoMode(size.w, size.h, g_video.bitsPerPixel, flags);
}

// Full screen covers the desktop at its own size, so that no monitor changes
// mode; the old 640 x 480 mode is the fallback, then the window.
void SetMode() {
    VideoState& v = g_video;
    v.surface = nullptr;
    PixelSize size = v.windowed;
    if (v.fullscreen) {
        const Uint32 flags = SDL_OPENGL | SDL_FULLSCREEN;
        if (DesktopKnown()) {
            size = v.desktop;
            v.surface = TryMode(size, flags);
            if (!v.surface)
                LogStream() << "Video: no full screen at " << size.w << "x" << size.h << " (" << SDL_GetError()
                            << "); trying 640x480.\n"
                            << std::flush;
        }
        if (!v.surface) {
            size = {kScreenWidth, kScreenHeight};
            v.surface = TryMode(size, flags);
        }
        if (!v.surface) {
            LogStream() << "Video: no full screen (" << SDL_GetError() << "); staying in the window.\n" << std::flush;
            v.fullscreen = false;
            size = v.windowed;
        }
    }
    if (!v.fullscreen) v.surface = TryMode(size, SDL_OPENGL | (v.plan.fitDesktop ? SDL_RESIZABLE : 0));
    v.current = v.surface ? PixelSize{v.surface->w, v.surface->h} : size;
    if (!v.fullscreen && v.surface) v.windowed = v.current;
    v.picture = PictureRectIn(v.current.w, v.current.h);
    v.scale = static_cast<float>(v.picture.w) / kScreenWidth;
}

void MakeProbe() {
    ++g_video.contextSerial;
    glGenTextures(1, &g_video.probe);
    glBindTexture(GL_TEXTURE_2D, g_video.probe);  // a name becomes a texture when first bound
    glBindTexture(GL_TEXTURE_2D, 0);
}

// After a later mode set: the projection for the new picture, the uploads
// again where the context is new, then the new scale for the resources.
void AfterModeSet(float oldScale) {
    SetProjection(g_video.projectionW, g_video.projectionH);
    // Mesa takes a window's new size only at a swap: a frame drawn before one
    // would land in a buffer of the old size. A black one goes first.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    if (!g_video.probe || glIsTexture(g_video.probe) != GL_TRUE) {
        Call(g_video.hooks.reloadTextures);
        Call(g_video.hooks.reloadFontPages);
        MakeProbe();  // after the reloads, whose names it must not take
    }
    if (g_video.scale != oldScale && g_video.hooks.pictureScale) g_video.hooks.pictureScale(g_video.scale);
}

}  // namespace

PixelSize WindowSizeForDesktop(int desktopW, int desktopH) {
    // 90 % of a side, in whole multiples: k <= 0.9 * side / base.
    const int kw = desktopW > 0 ? desktopW * 9 / (10 * kScreenWidth) : 1;
    const int kh = desktopH > 0 ? desktopH * 9 / (10 * kScreenHeight) : 1;
    const int k = std::max(1, std::min(kw, kh));
    return {k * kScreenWidth, k * kScreenHeight};
}

PixelRect PictureRectIn(int windowW, int windowH) {
    windowW = std::max(windowW, 0);
    windowH = std::max(windowH, 0);
    PixelRect r;
    // Wider than 4:3 gives bars left and right, narrower above and below.
    if (static_cast<long long>(windowW) * 3 >= static_cast<long long>(windowH) * 4) {
        r.h = windowH;
        r.w = static_cast<int>(static_cast<long long>(windowH) * 4 / 3);
    } else {
        r.w = windowW;
        r.h = static_cast<int>(static_cast<long long>(windowW) * 3 / 4);
    }
    r.x = (windowW - r.w) / 2;
    r.y = (windowH - r.h) / 2;
    return r;
}

Vec2 WindowToScreen(const PixelRect& picture, int x, int y) {
    if (picture.w <= 0 || picture.h <= 0) return {0, 0};
    x = std::clamp(x, picture.x, picture.x + picture.w - 1);
    y = std::clamp(y, picture.y, picture.y + picture.h - 1);
    return {static_cast<float>(x - picture.x) * kScreenWidth / static_cast<float>(picture.w),
            static_cast<float>(y - picture.y) * kScreenHeight / static_cast<float>(picture.h)};
}

void SetVideoHooks(const VideoHooks& hooks) { g_video.hooks = hooks; }

void PlanWindow(const WindowPlan& plan) { g_video.plan = plan; }

void PrepareVideoLibrary() {
    // sdl12-compat (the SDL 1.2 API over SDL 2) would draw each frame into a
    // buffer of its own and copy it to the window, to scale modes a screen
    // lacks; the window is always asked for at its own size and the picture
    // scaled here, so that copy only costs (about 8 ms of CPU a frame at
    // 1280x960 under llvmpipe). It reads this as SDL starts; a player's own
    // choice stays, and the classic library ignores both. Without that copy
    // its full screen is SDL 2's own, at the desktop's mode as asked; SDL 2
    // would minimise that on losing the focus, which the classic library does
    // not: the game pauses instead and stays where it is.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    setenv("SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS", "0", 0);
}

void InitVideo() {
    VideoState& v = g_video;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!v.desktopRead) {
        v.desktopRead = true;
        if (info && info->current_w > 0 && info->current_h > 0) v.desktop = {info->current_w, info->current_h};
    }
    v.bitsPerPixel = info && info->vfmt ? info->vfmt->BitsPerPixel : 0;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    v.fullscreen = false;
    v.windowed = {kScreenWidth, kScreenHeight};
    v.pending = {};
    if (v.plan.fitDesktop) {
        const PixelSize fit = WindowSizeForDesktop(v.desktop.w, v.desktop.h);
        PixelSize want = v.plan.size.w > 0 && v.plan.size.h > 0 ? v.plan.size : fit;
        if (DesktopKnown()) want = {std::min(want.w, v.desktop.w), std::min(want.h, v.desktop.h)};
        v.windowed = want;
        v.fullscreen = v.plan.fullscreen;
    }
    SetMode();
    SDL_WM_SetCaption("ZUBRAVEL", nullptr);
    v.ready = true;
    MakeProbe();
    // The scale first, so that the font is made at its size once.
    if (v.hooks.pictureScale) v.hooks.pictureScale(v.scale);
    Call(v.hooks.createFont);
    SetProjection(kScreenWidth, kScreenHeight);
}

void SetProjection(float w, float h) {
    VideoState& v = g_video;
    v.projectionW = w;
    v.projectionH = h;
    // GL counts rows from the bottom of the window.
    const PixelRect& p = v.picture;
    const int bottom = v.current.h - p.y - p.h;
    glViewport(p.x, bottom, p.w, p.h);
    glScissor(p.x, bottom, p.w, p.h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom positive and top negative so that y grows downwards on screen.
    int halfW = static_cast<int>(w) / 2, halfH = static_cast<int>(h) / 2;
    glFrustum(-halfW, halfW, halfH, -halfH, 1.0, 2000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 1000, 0, 0, 0, 0, 1, 0);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Lines (the minimap, the marks on it) keep the thickness they have at 1x.
    glLineWidth(std::max(1.0f, v.scale));
}

void ToggleFullscreen() {
    if (g_video.ready && g_video.inFrame) {
        // Half a frame in the old window and half in the new would show: after this frame.
        g_video.toggleAsked = !g_video.toggleAsked;
        return;
    }
    g_video.fullscreen = !g_video.fullscreen;
    if (!g_video.ready) return;
    g_video.pending = {};  // a resize of the window left behind means nothing now
    const float oldScale = g_video.scale;
    SetMode();
    AfterModeSet(oldScale);
}

void RequestResize(int w, int h) {
    if (!g_video.ready || !g_video.plan.fitDesktop || g_video.fullscreen || w <= 0 || h <= 0) return;
    g_video.pending = {w, h};
}

void ApplyWindowChanges() {
    VideoState& v = g_video;
    if (v.toggleAsked) {
        v.toggleAsked = false;
        ToggleFullscreen();
        return;
    }
    const PixelSize want = v.pending;
    v.pending = {};
    if (want.w <= 0 || v.fullscreen || !v.ready) return;
    if (want.w == v.current.w && want.h == v.current.h) return;
    v.windowed = want;
    const float oldScale = v.scale;
    SetMode();
    AfterModeSet(oldScale);
}

void BeginPictureClip() {
    if (!g_video.ready) return;
    g_video.inFrame = true;
    glEnable(GL_SCISSOR_TEST);
}

void EndPictureClip() {
    if (!g_video.ready) return;
    g_video.inFrame = false;
    const PixelRect& p = g_video.picture;
    const int W = g_video.current.w, H = g_video.current.h;
    if (p.x > 0 || p.y > 0) {
        // The bars last: a frame's clear covers the whole window (see RenderClear).
        glClearColor(0, 0, 0, 1);
        auto clear = [H](int x, int y, int w, int h) {
            if (w <= 0 || h <= 0) return;
            glScissor(x, H - y - h, w, h);
            glClear(GL_COLOR_BUFFER_BIT);
        };
        clear(0, 0, p.x, H);
        clear(p.x + p.w, 0, W - p.x - p.w, H);
        clear(0, 0, W, p.y);
        clear(0, p.y + p.h, W, H - p.y - p.h);
        glScissor(p.x, H - p.y - p.h, p.w, p.h);
    }
    glDisable(GL_SCISSOR_TEST);
}

void ShutdownVideo() {
    LogStream() << "OpenGLの破棄開始\n" << std::flush;
    Call(g_video.hooks.deleteTextures);
    Call(g_video.hooks.releaseFont);
    if (g_video.probe) glDeleteTextures(1, &g_video.probe);
    g_video.probe = 0;
    LogStream() << "OpenGLの破棄終了\n" << std::flush;
}

bool VideoReady() { return g_video.ready; }
int VideoContextSerial() { return g_video.contextSerial; }
bool IsFullscreen() { return g_video.fullscreen; }
PixelSize WindowedSize() { return g_video.windowed; }
PixelRect PictureRect() { return g_video.picture; }
float PictureScale() { return g_video.scale; }
