// input.cpp -- the mouse ring: one sample per tick, read back by age.
#include "shell/input.h"

#include <SDL.h>

#include <stdexcept>

namespace {

struct MouseHistory {
    MouseSample slots[kMouseHistory];
    int index = 0;
};
MouseHistory g_mouse;

// Masking wraps both ways since kMouseHistory is a power of two: index 2, n 3 gives -1 & 7 = slot
// 7.
const MouseSample& SlotAgo(int n) { return g_mouse.slots[(g_mouse.index - n) & (kMouseHistory - 1)]; }

}  // namespace

uint32_t MouseBitsFromSdlMask(uint8_t mask) {
    uint32_t bits = 0;
    if (mask & SDL_BUTTON(SDL_BUTTON_LEFT)) bits |= 1u << MOUSE_LEFT;
    if (mask & SDL_BUTTON(SDL_BUTTON_RIGHT)) bits |= 1u << MOUSE_RIGHT;
    return bits;
}

uint32_t MouseButtonsNow() { return MouseBitsFromSdlMask(SDL_GetMouseState(nullptr, nullptr)); }

void PushMouseSample(float x, float y, uint32_t buttons) {
    // Advancing first makes the new sample slot n = 0, overwriting the one eight pushes old.
    g_mouse.index = (g_mouse.index + 1) & (kMouseHistory - 1);
    SetMouseSample(x, y, buttons);
}

void SetMouseSample(float x, float y, uint32_t buttons) {
    MouseSample& s = g_mouse.slots[g_mouse.index];
    s.x = x;
    s.y = y;
    constexpr uint32_t kOurs = (1u << MOUSE_LEFT) | (1u << MOUSE_RIGHT);
    // Only the left and right bits are replaced; other bits in the slot stay.
    s.buttons = (s.buttons & ~kOurs) | (buttons & kOurs);
}

Vec2 MousePosAgo(int n) {
    const MouseSample& s = SlotAgo(n);
    return {s.x, s.y};
}

bool MouseButtonAgo(int bit, int n) {
    // A shift of 32 or more is undefined, so the bit is checked first.
    if (bit < 0 || bit >= 32) throw std::out_of_range("MouseButtonAgo: bit out of range");
    return (SlotAgo(n).buttons >> bit) & 1u;
}
