// links.h -- opening a web address in the user's browser.
#pragma once
#include <string_view>

// Starts "xdg-open url" without a shell and without waiting for it; false when it
// could not be started. Children that have ended are reaped on every call.
bool OpenLink(std::string_view url);
// Reaps the link openers that have ended; returns how many are still running.
int ReapLinkProcesses();
