// frontend.h -- the one frame function the main loop calls every tick.
#pragma once

// Shows the title screen or runs the active stage for one tick.
void FrontEndFrame();
