// support.cpp -- process, display and input helpers for the process-level tests.
#include "support/support.h"

#include "platform/text.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace zubtest {
namespace fs = std::filesystem;

namespace {

// Returns pointers into the strings' own buffers, ended by a null, in the shape argv and envp
// need; the strings must outlive the result and must not be resized while it is in use.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Copies the inherited environment, drops each entry whose key is overridden, then appends the
// overrides that have a value; an override with an empty value therefore removes the variable, as
// RunCommand does with {"LD_PRELOAD", ""}.
std::vector<std::string> EnvWith(const Env& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // An entry without '=' makes find return npos, so the whole entry is taken as its key.
        std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (auto& [k, v] : overrides) replaced |= (k == key);
        if (!replaced) env.push_back(entry);
    }
    for (auto& [k, v] : overrides)
        if (!v.empty()) env.push_back(k + "=" + v);
    return env;
}

// Leaks inside the system libraries (X11, SDL, Mesa, fonts) are theirs, not the game's.
const char kLibraryLeaks[] =
    "leak:libX11\nleak:libxcb\nleak:libSDL-1.2\nleak:libSDL2\nleak:libSDL_mixer\nleak:libfluidsynth\n"
    "leak:libfontconfig\nleak:libfreetype\nleak:libGL\nleak:libGLX\nleak:libglapi\n"
    "leak:_dri.so\nleak:libLLVM\nleak:libdbus\nleak:libasound\nleak:libpulse\n";

}  // namespace

}  // namespace zubtest

// Read by LeakSanitizer in every test program that links these helpers.
extern "C" const char* __lsan_default_suppressions() { return zubtest::kLibraryLeaks; }

namespace zubtest {

// Spawns Xvfb with -displayfd 3 on the write end of a pipe; Xvfb picks a free display and writes
// its number and a newline there, which is read for at most 10 s. On success the display's name
// becomes ":N" and its pid is kept for StopXvfb.
bool StartXvfb(Display& display, const std::string& screen) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // dup2 clears close-on-exec
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-br",     "-noreset"};
    auto argv = Pointers(args);
    pid_t pid;
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end is closed so a read sees end of file once Xvfb exits or
    // closes its end.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits in 100 ms polls until a whole line has arrived or the deadline passes; the number may
    // come in pieces.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (poll(&p, 1, 100) > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            // Zero or fewer bytes means the pipe closed or failed: no number will follow.
            if (n <= 0) break;
            number.append(buf, n);
        }
    }
    close(fds[0]);
    // Without a full line the server is killed and reaped, so no child is left running or
    // unreaped.
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    display.pid = pid;
    // Built in place: assigning a literal first trips a false -Wrestrict in GCC 12.
    display.name.assign(number, 0, number.find('\n'));
    // For example "99\n" read from the pipe gives the name ":99".
    display.name.insert(display.name.begin(), ':');
    return true;
}

// Asks the server to end, waits up to 5 s, then kills it; the pid is set to -1 so a second call
// does nothing.
void StopXvfb(Display& display) {
    if (display.pid <= 0) return;
    kill(display.pid, SIGTERM);
    if (!WaitExit(display.pid, 5000)) KillProgram(display.pid);
    display.pid = -1;
}

// Makes a fresh folder under the temporary directory whose data/ is empty, a link to dataFrom's
// absolute path, or a recursive copy of it; any filesystem error gives an empty string instead of
// the folder's path.
std::string MakeRunDir(const std::string& dataFrom, bool symlinkData) {
    std::string pattern = (fs::temp_directory_path() / "zubrun_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    fs::path data = fs::path(pattern) / "data";
    std::error_code ec;
    if (dataFrom.empty())
        fs::create_directory(data, ec);
    else if (symlinkData)
        fs::create_directory_symlink(fs::absolute(dataFrom), data, ec);
    else
        fs::copy(dataFrom, data, fs::copy_options::recursive, ec);
    return ec ? "" : pattern;
}

void RemoveRunDir(const std::string& dir) {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);  // a symlinked data/ is removed as a link only
}

pid_t StartProgram(const std::string& program, const std::string& dir, const Env& overrides,
                   const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string out = dir + "/output.txt";
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // This dup2 comes after fd 1 is opened on the output file, so stderr shares that file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    auto argv = Pointers(words);
    // The defaults below are added only for keys the caller did not set, and EnvWith then lets
    // this list replace inherited entries.
    Env env = overrides;
    bool callerSetAsan = false, callerSetConfig = false;
    for (auto& [k, v] : overrides) {
        callerSetAsan |= k == "ASAN_OPTIONS";
        callerSetConfig |= k == "ZUBRAVEL_CONFIG_DIR";
    }
    // A settings file of the run's own: a game a test drives may change and save its
    // settings, which must not reach the next test's game.
    if (!callerSetConfig) env.push_back({"ZUBRAVEL_CONFIG_DIR", dir + "/config"});
    // Sanitizer builds of the game: SDL_Quit unloads the GL driver, whose leaks then
    // cannot be told from the game's; memory errors still end the run with a failure.
    // scripts/test --asan sets its own options and keeps the driver loaded: those hold then.
    if (!callerSetAsan && !std::getenv("ASAN_OPTIONS")) env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
    auto envStrings = EnvWith(env);
    auto envp = Pointers(envStrings);
    pid_t pid;
    // posix_spawn, unlike posix_spawnp, does not search PATH: program must name the file itself.
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Polls waitpid without blocking until the child is reaped or the timeout passes; status is
// written only when it was reaped, and after a true result the pid can no longer be waited for.
bool WaitExit(pid_t pid, int timeoutMs, int* status) {
    int st = 0;
    bool done = WaitFor([&] { return waitpid(pid, &st, WNOHANG) == pid; }, timeoutMs);
    if (done && status) *status = st;
    return done;
}

void KillProgram(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// cond is tried before the deadline check, so it runs at least once even with a zero timeout; the
// last try can come up to one 20 ms pause after the deadline.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Pause(20);
    }
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Up to eight tries with a 100 ms pause after each failure, so a lasting failure costs about 800
// ms.
bool Retried(const std::function<bool()>& action) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (action()) return true;
        Pause(100);
    }
    return false;
}

// Runs a helper on the given display with its stdout read through a pipe and stderr discarded;
// returns its exit code, or -1 when it could not start or did not exit normally. out is filled
// only when the helper started.
int RunCommand(const std::vector<std::string>& argv, const std::string& display, std::string* out) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = argv;
    auto av = Pointers(args);
    // The GL driver scripts/test preloads for the sanitized programs would cost these
    // helpers (xdotool, import, convert: dozens per test) a large library load each.
    auto envStrings = EnvWith({{"DISPLAY", display}, {"LD_PRELOAD", ""}});
    auto envp = Pointers(envStrings);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, av.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so the read loop ends when the child's end closes; the
    // output is drained before waitpid, so a helper with more output than the pipe holds cannot
    // stall.
    close(fds[1]);
    std::string text;
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, n);
    }
    close(fds[0]);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the first id xdotool prints for a window whose name matches, or an empty string when the
// search fails.
std::string FindWindow(const std::string& display, const std::string& name) {
    std::string out;
    if (RunCommand({"xdotool", "search", "--name", name}, display, &out) != 0) return "";
    std::istringstream lines(out);
    std::string first;
    std::getline(lines, first);
    return first;
}

bool MouseMove(const std::string& display, int x, int y, const std::string& window) {
    std::vector<std::string> argv = {"xdotool", "mousemove"};
    // With --window the coordinates are taken relative to that window rather than the screen.
    if (!window.empty()) argv.insert(argv.end(), {"--window", window});
    argv.insert(argv.end(), {std::to_string(x), std::to_string(y)});
    return RunCommand(argv, display) == 0;
}

bool ButtonDown(const std::string& display, int button) {
    return RunCommand({"xdotool", "mousedown", std::to_string(button)}, display) == 0;
}

bool ButtonUp(const std::string& display, int button) {
    return RunCommand({"xdotool", "mouseup", std::to_string(button)}, display) == 0;
}

bool ClickButton(const std::string& display, int button, int holdMs) {
    // The game samples once per 20 ms tick: a shorter press may never be seen.
    if (!ButtonDown(display, button)) return false;
    // For example holdMs 0 still holds for 60 ms, three of the game's ticks.
    Pause(std::max(holdMs, 60));
    return ButtonUp(display, button);
}

bool KeyDown(const std::string& display, const std::string& keys) {
    return RunCommand({"xdotool", "keydown", keys}, display) == 0;
}

bool KeyUp(const std::string& display, const std::string& keys) {
    return RunCommand({"xdotool", "keyup", keys}, display) == 0;
}

// Presses and releases the same keys with the same 60 ms floor as ClickButton.
bool PressKey(const std::string& display, const std::string& keys, int holdMs) {
    if (RunCommand({"xdotool", "keydown", keys}, display) != 0) return false;
    Pause(std::max(holdMs, 60));
    return RunCommand({"xdotool", "keyup", keys}, display) == 0;
}

// Sends WM_DELETE_WINDOW as a window manager's close button would; the id is read as the decimal
// text FindWindow returns. The result tells only whether the event was sent, not whether the
// window closed.
bool CloseWindow(const std::string& display, const std::string& window) {
    ::Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    Window w = std::strtoul(window.c_str(), nullptr, 10);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    Status ok = XSendEvent(dpy, w, False, NoEventMask, &ev);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return ok != 0;
}

// True when any viewable top-level window (a direct child of the root) is exactly the screen's
// size.
bool FullScreenWindowShown(const std::string& display) {
    ::Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    int screenW = DisplayWidth(dpy, DefaultScreen(dpy)), screenH = DisplayHeight(dpy, DefaultScreen(dpy));
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable && a.width == screenW &&
                a.height == screenH)
                found = true;
        }
        if (children) XFree(children);
    }
    XCloseDisplay(dpy);
    return found;
}

// Gives the window's origin in root coordinates and its size; when the display, the id or either
// query fails the box is returned as constructed.
WindowBox WindowGeometry(const std::string& display, const std::string& window) {
    WindowBox box;
    ::Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return box;
    const Window w = std::strtoul(window.c_str(), nullptr, 10);
    XWindowAttributes a;
    Window child;
    if (w && XGetWindowAttributes(dpy, w, &a) &&
        XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &box.x, &box.y, &child)) {
        box.w = a.width;
        box.h = a.height;
    }
    XCloseDisplay(dpy);
    return box;
}

// Maps a 32 by 32 window near the bottom-right corner, waits up to 50 times 20 ms for it to become
// viewable, and gives it the input focus. The window lives as long as the returned connection,
// which CloseOtherWindow closes.
void* FocusOtherWindow(const std::string& display) {
    ::Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return nullptr;
    const int screen = DefaultScreen(dpy);
    const Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), DisplayWidth(dpy, screen) - 40,
                                             DisplayHeight(dpy, screen) - 40, 32, 32, 0, 0, WhitePixel(dpy, screen));
    XMapWindow(dpy, other);
    XSync(dpy, False);
    // Without a window manager the focus is set by hand, as a manager would on a click.
    for (int i = 0; i < 50; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, other, &a) && a.map_state == IsViewable) break;
        Pause(20);
    }
    XSetInputFocus(dpy, other, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
    return dpy;
}

void CloseOtherWindow(void* connection) {
    if (connection) XCloseDisplay(static_cast<::Display*>(connection));
}

// Reads the whole file as bytes; false only when it cannot be opened, and bytes is then left as it
// was.
bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

// The game writes log.txt in CP932; it is converted to UTF-8 here, and a missing log reads as an
// empty string.
std::string ReadLogUtf8(const std::string& dir) {
    std::string bytes;
    if (!ReadBytes(dir + "/log.txt", bytes)) return "";
    return Utf16ToUtf8(Cp932ToUtf16(bytes));
}

std::vector<std::string> ReadLogLines(const std::string& dir) {
    std::vector<std::string> lines;
    std::istringstream in(ReadLogUtf8(dir));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Saves the whole screen, through the root window, as an image at pngPath.
bool Screenshot(const std::string& display, const std::string& pngPath) {
    return RunCommand({"import", "-window", "root", pngPath}, display) == 0;
}

}  // namespace zubtest
