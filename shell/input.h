// input.h -- the 8-slot mouse history the game reads input from.
#pragma once
#include <cstdint>
#include "shell/vec2.h"

constexpr int MOUSE_LEFT = 0;
constexpr int MOUSE_RIGHT = 1;

// How many samples the history keeps (a power of two: the ring wraps by masking).
constexpr int kMouseHistory = 8;

struct MouseSample {
    float x = 0, y = 0;
    uint32_t buttons = 0;
};

// Position n samples ago (n taken modulo kMouseHistory): n = 0 is this tick.
Vec2 MousePosAgo(int n);
// A button bit n samples ago; bit must be below 32 (std::out_of_range otherwise).
bool MouseButtonAgo(int bit, int n);
// Enters one sample as the main loop takes it (advance the ring, store the
// position, rewrite bits MOUSE_LEFT and MOUSE_RIGHT from buttons, keep the
// others); the simulator and tests feed input here.
void PushMouseSample(float x, float y, uint32_t buttons);
// Rewrites this tick's sample in place, bits as PushMouseSample takes them: a
// replay puts its recorded mouse where the main loop put the real one.
void SetMouseSample(float x, float y, uint32_t buttons);
// The ring bits of an SDL button mask: left from bit 0, right from bit 2 (middle ignored).
uint32_t MouseBitsFromSdlMask(uint8_t mask);
// The ring bits of the buttons held now, read from SDL past the history.
uint32_t MouseButtonsNow();
