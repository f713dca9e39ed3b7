// main_loop.h -- the fixed-rate loop around the one frame function, its event draining and its frame transform.
#pragma once

// Ticks per second: every simulation advances one step per tick of the loop.
constexpr int FrameRate = 50;

using FrameFunction = void (*)();

// Runs the 50-tick loop around the frame function until the window closes or
// Escape is held.
void RunMainLoop(FrameFunction frame);
// Drains events and handles Alt+Enter; false means the game is to end.
bool PumpEvents();
// The render state and transform the main loop puts around every frame
// function: depth, texturing and blending off, opaque white, and z = 0 one unit
// per pixel with the origin top-left. Tools and tests that draw a frame without
// the loop use the same pair; End pops the transform and flushes.
void BeginPixelFrame();
void EndPixelFrame();
