// settings.h -- what the player chose and the game remembers between runs, in the file "settings".
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The settings file: the game's data-tree syntax in UTF-8, for example
//   { window = { width = 1280, height = 960 }, fullscreen = 0, language = en }
// Every key is optional; a missing or unusable value keeps its default.
struct Settings {
    int windowWidth = 0;  // the window's size in pixels; 0 when none is remembered
    int windowHeight = 0;
    bool fullscreen = false;
    std::string language;  // a language code ("en", "pt_BR"); empty when none was chosen
};

// Sides a remembered window may have; anything else is not a size.
constexpr int kMinWindowSide = 160;
constexpr int kMaxWindowSide = 16384;
// Whether w x h is a window size the file may keep.
constexpr bool IsWindowSize(int w, int h) {
    return w >= kMinWindowSide && w <= kMaxWindowSide && h >= kMinWindowSide && h <= kMaxWindowSide;
}
// Longest settings file read; a larger one is refused whole.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// The settings file's host path: "settings" in the folder ZUBRAVEL_CONFIG_DIR
// names, else in the working directory (beside log.txt).
std::string SettingsPath();
// Settings from the file's text; each value that cannot be used adds a line to
// `problems` (when given) and leaves its default.
Settings ParseSettings(std::string_view text, std::vector<std::string>* problems = nullptr);
// The file's text for the settings (only the values that are set).
std::string FormatSettings(const Settings& settings);
// Reads the settings file. Missing gives the defaults quietly; unreadable,
// oversized or broken values give their defaults with one log line each, or
// none when quiet (a file read again to keep its other values).
Settings LoadSettings(bool quiet = false);
// Writes the settings file atomically, and only when its text would change
// (creating the folder ZUBRAVEL_CONFIG_DIR names if needed). False, with one
// log line, when it cannot be written; the game goes on.
bool SaveSettings(const Settings& settings);
