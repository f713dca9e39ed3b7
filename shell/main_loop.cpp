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

void ResetRenderState() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

void DrawFrame(FrameFunction frame) {
    SetFloatingPointMode();
    SDL_PumpEvents();
    int x = 0, y = 0;
    Uint8 mask = SDL_GetMouseState(&x, &y);
    PushMouseSample(static_cast<float>(x), static_cast<float>(y), MouseBitsFromSdlMask(mask));
    BeginPixelFrame();
    frame();
    EndPixelFrame();
}

}  // namespace

void BeginPixelFrame() {
    ResetRenderState();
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
    glFlush();
}

bool PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) return false;
    Uint8* keys = SDL_GetKeyState(nullptr);
    SDL_PumpEvents();
    bool chord = (keys[SDLK_RALT] || keys[SDLK_LALT]) && keys[SDLK_RETURN];
    bool pressed = chord && !g_chordWasDown;
    g_chordWasDown = chord;
    if (pressed) ToggleFullscreen();
    return !keys[SDLK_ESCAPE];
}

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
