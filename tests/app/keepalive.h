// keepalive.h -- one X connection held open so that a private Xvfb never resets while a test uses it.
#pragma once
#include <string>

// Xvfb resets when its last client leaves and refuses connections while it does;
// holding one connection keeps it from resetting between two runs of the game.
// Returns the connection, or nullptr when the display could not be opened.
void* HoldDisplay(const std::string& name);
void ReleaseDisplay(void* connection);
