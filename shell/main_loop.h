// main_loop.h -- the fixed-rate loop around the one frame function, its event draining and its frame transform.
#pragma once

// Ticks per second: every simulation advances one step per tick of the loop.
constexpr int FrameRate = 50;

using FrameFunction = void (*)();

// Runs the 50-tick loop around the frame function until the window closes or
// Escape is held.
void RunMainLoop(FrameFunction frame);
// Drains events: resizes are kept for the next tick, P and Pause noted,
// Alt+Enter switches the display; false means the game is to end (the close
// button, or Escape pressed since the last drain or held now).
bool PumpEvents();
// Whether P or Pause was pressed between the previous tick and this one.
bool PauseKeyPressed();
// Whether the window lacked the input focus or was minimised as this tick
// began, the events before it drained (SDL_GetAppState). False outside the loop.
bool WindowInBackground();
// While held, the loop takes no mouse samples, so the history stands still.
void HoldMouseHistory(bool held);
// The render state and transform the main loop puts around every frame
// function: depth, texturing and blending off, opaque white, drawing clipped
// to the picture (the bars around it black at the end), and z = 0 one unit
// per logical pixel with the origin top-left. Tools and tests that draw a frame
// without the loop use the same pair; End pops the transform and flushes.
void BeginPixelFrame();
void EndPixelFrame();
