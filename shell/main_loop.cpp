// main_loop.cpp -- the 50-tick main loop, event draining with the global key chords, and the frame transform.
#include "shell/main_loop.h"

#include <GL/gl.h>
#include <SDL.h>

#include "platform/guard.h"
#include "shell/input.h"
#include "shell/video.h"

namespace {

// Whether Alt+Return was down at the previous look, so that a held chord
// switches the display once and not at every drain.
bool g_chordWasDown = false;
// P or Pause pressed since the last tick began, and what the tick now running saw.
bool g_pauseKeyPending = false;
bool g_pauseKeyThisTick = false;
// Whether the window lacked the input focus or was minimised as this tick began.
bool g_backgroundThisTick = false;
// While held the loop takes no mouse samples: the history stands still.
bool g_mouseHeld = false;

void ResetRenderState() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

void DrawFrame(FrameFunction frame) {
    SetFloatingPointMode();
    ApplyWindowChanges();  // a switch from the last frame, or the last size a burst of resizes asked for
    g_pauseKeyThisTick = g_pauseKeyPending;
    g_pauseKeyPending = false;
    SDL_PumpEvents();
    const Uint8 app = SDL_GetAppState();
    g_backgroundThisTick = !(app & SDL_APPINPUTFOCUS) || !(app & SDL_APPACTIVE);
    if (!g_mouseHeld) {
        int x = 0, y = 0;
        Uint8 mask = SDL_GetMouseState(&x, &y);
        // Window pixels become the logical screen's through the picture's rectangle.
        const Vec2 at = WindowToScreen(PictureRect(), x, y);
        PushMouseSample(at.x, at.y, MouseBitsFromSdlMask(mask));
    }
    BeginPixelFrame();
    frame();
    EndPixelFrame();
}

}  // namespace

void BeginPixelFrame() {
    ResetRenderState();
    BeginPictureClip();
    // One unit per pixel on the z = 0 plane, origin top-left (see SetProjection).
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(1000, 1000, 2.25f);
    glTranslatef(-320, -240, 0);
    glPushMatrix();
}

void EndPixelFrame() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopMatrix();
    EndPictureClip();
    glFlush();
}

bool PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_VIDEORESIZE:
                RequestResize(event.resize.w, event.resize.h);
                break;
            case SDL_KEYDOWN:
                // A press is seen even when it was let go again before this drain
                // (a busy machine can hold the game off for longer than a press).
                if (event.key.keysym.sym == SDLK_ESCAPE) return false;
                if (event.key.keysym.sym == SDLK_p || event.key.keysym.sym == SDLK_PAUSE) g_pauseKeyPending = true;
                break;
            default:
                break;
        }
    }
    Uint8* keys = SDL_GetKeyState(nullptr);
    SDL_PumpEvents();
    bool chord = (keys[SDLK_RALT] || keys[SDLK_LALT]) && keys[SDLK_RETURN];
    bool pressed = chord && !g_chordWasDown;
    g_chordWasDown = chord;
    if (pressed) ToggleFullscreen();
    return !keys[SDLK_ESCAPE];
}

bool PauseKeyPressed() { return g_pauseKeyThisTick; }

bool WindowInBackground() { return g_backgroundThisTick; }

void HoldMouseHistory(bool held) { g_mouseHeld = held; }

void RunMainLoop(FrameFunction frame) {
    // Read once before the loop and discarded: a step of the loop's start that
    // is kept as designed, though nothing uses its value.
    SDL_GetTicks();
    for (;;) {
        Uint32 start = SDL_GetTicks();
        if (VideoReady()) DrawFrame(frame);
        SDL_GL_SwapBuffers();
        if (!VideoReady()) {
            if (!PumpEvents()) return;
            SDL_Delay(50);
            continue;
        }
        // Drain events at least once per tick and after every short sleep; a
        // late tick is not made up, the next one starts at once.
        const double tick = 1.0 / FrameRate;
        Uint32 elapsed;
        do {
            if (!PumpEvents()) return;
            elapsed = SDL_GetTicks() - start;
            double wait = tick - elapsed * 0.001;
            SDL_Delay(wait > 0 ? static_cast<Uint32>(wait * 1000) : 0);
            elapsed = SDL_GetTicks() - start;
        } while (tick > elapsed * 0.001);
    }
}
