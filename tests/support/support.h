// support.h -- helpers for tests that run the game as a process on a private X display.
#pragma once
#include <sys/types.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zubtest {

// The one variable the game reads for tests alone, so players never meet it (the
// README leaves it out): ZUBRAVEL_TEST_TIME_LIMIT_MS, whole milliseconds from 1 to
// 180000, replaces the 180-second time limit of every level the process starts, so a
// test reaches a real game over in seconds. Unset, or anything else (empty, 0, a sign,
// a space, a letter, more than 180000), leaves the limit at 180 s.
inline constexpr char kTimeLimitVariable[] = "ZUBRAVEL_TEST_TIME_LIMIT_MS";

using Env = std::vector<std::pair<std::string, std::string>>;

struct Display {
    pid_t pid = -1;
    std::string name;  // ":N"
};
// Starts a private Xvfb (a screen of `screen`, black root, -noreset: no reset races when the last client leaves)
// with -displayfd; false when it does not come up in 10 s.
bool StartXvfb(Display& display, const std::string& screen = "1024x768x24");
// Stops that Xvfb and reaps it.
void StopXvfb(Display& display);

// Makes a fresh temporary run directory with data/ in it: empty, a copy of dataFrom, or a symlink to it.
std::string MakeRunDir(const std::string& dataFrom = "", bool symlinkData = false);
// Removes a run directory made by MakeRunDir.
void RemoveRunDir(const std::string& dir);

// Starts program (with args after its name) in dir with the environment plus overrides (value "" unsets);
// stdout/stderr go to dir/output.txt. Unless the overrides name one, ZUBRAVEL_CONFIG_DIR is dir/config.
pid_t StartProgram(const std::string& program, const std::string& dir, const Env& overrides,
                   const std::vector<std::string>& args = {});
// Waits up to timeoutMs for the process to end; false (process left running) on timeout.
bool WaitExit(pid_t pid, int timeoutMs, int* status = nullptr);
// Kills (SIGKILL) and reaps a process that is still running.
void KillProgram(pid_t pid);
// Polls cond every 20 ms until it holds or timeoutMs passes.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs);
// Sleeps ms milliseconds.
void Pause(int ms);
// An X server that is resetting refuses connections; a refused xdotool or import
// did nothing, so it is tried again: up to 8 times, 100 ms apart.
bool Retried(const std::function<bool()>& action);

// Runs a command (no shell) with DISPLAY set and no LD_PRELOAD, returns its exit code and its stdout in *out.
int RunCommand(const std::vector<std::string>& argv, const std::string& display, std::string* out = nullptr);
// The id of the first window whose name matches (xdotool search --name), "" when none.
std::string FindWindow(const std::string& display, const std::string& name = "ZUBRAVEL");
// Moves the pointer to (x, y) relative to window (the root when window is "").
bool MouseMove(const std::string& display, int x, int y, const std::string& window = "");
// Presses button (1 left, 3 right), holds it holdMs (at least 60) and releases it.
bool ClickButton(const std::string& display, int button, int holdMs = 100);
// Button down or up alone, for drags and held fire.
bool ButtonDown(const std::string& display, int button);
bool ButtonUp(const std::string& display, int button);
// Key down, a pause of holdMs (at least 60), key up; keys as xdotool names them ("Escape", "alt+Return").
bool PressKey(const std::string& display, const std::string& keys, int holdMs = 100);
// Key down or up alone. A game that is to end on a key gets it held until it has ended: one too
// busy (a sanitizer build on a loaded machine) may drain a short press's down and up together.
bool KeyDown(const std::string& display, const std::string& keys);
bool KeyUp(const std::string& display, const std::string& keys);
// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
bool CloseWindow(const std::string& display, const std::string& window);
// True when a viewable top-level window covers the whole 1024x768 screen (the game in full screen).
bool FullScreenWindowShown(const std::string& display);
// Where a window lies on the screen (root coordinates); w is 0 when it cannot be asked.
struct WindowBox {
    int x = 0, y = 0, w = 0, h = 0;
};
WindowBox WindowGeometry(const std::string& display, const std::string& window);
// Maps a small window of its own in a corner of the screen and gives it the
// input focus, as a player turning to another program does; the window stays
// until the returned connection is closed with CloseOtherWindow.
void* FocusOtherWindow(const std::string& display);
void CloseOtherWindow(void* connection);

// log.txt of a run directory, decoded from CP932 to UTF-8; "" when missing.
std::string ReadLogUtf8(const std::string& dir);
// The decoded log split into lines (without the line ends).
std::vector<std::string> ReadLogLines(const std::string& dir);
// Reads a whole file as bytes; false when it cannot be read.
bool ReadBytes(const std::string& path, std::string& bytes);
// Screenshot of the root window with `import -window root` into a PNG file.
bool Screenshot(const std::string& display, const std::string& pngPath);

}  // namespace zubtest
