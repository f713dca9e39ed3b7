// packaging_test.cpp -- the installed game: its layout, the launcher's per-user directory, the desktop data and the .deb.
#include "support/support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace zubtest;

namespace {

// Where the install rules put things, relative to the staging root (prefix /usr).
const std::string kLauncher = "usr/games/zubravel";
const std::string kGame = "usr/lib/games/zubravel/zubravel";
const std::string kContent = "usr/share/games/zubravel/data";
const std::string kDesktop = "usr/share/applications/zubravel.desktop";
const std::string kMetainfo = "usr/share/metainfo/zubravel.metainfo.xml";
const std::string kManual = "usr/share/man/man6/zubravel.6.gz";
const std::string kIcons = "usr/share/icons/hicolor";
const std::string kChangelog = "usr/share/doc/zubravel/changelog.gz";
// The font is the distribution's: the content links to ZUB_FONT under this name.
const std::string kFontLink = kContent + "/mt_tare_small.ttf";
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// An environment change: a value sets the variable (even to ""), nullopt removes it.
using EnvChange = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The GL driver scripts/test preloads for the sanitized programs is left out: the
// tools and the launcher's many small commands would each load it, and the
// launcher then missed its deadline for linking the content.
std::vector<std::string> EnvironWith(const EnvChange& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        if (key == "LD_PRELOAD") continue;
        if (std::none_of(changes.begin(), changes.end(), [&](auto& c) { return c.first == key; })) env.push_back(entry);
    }
    for (auto& [key, value] : changes)
        if (value) env.push_back(key + "=" + *value);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Starts argv[0] (searched in PATH) in cwd with exactly the given environment
// changes; stdout and stderr go to outPath.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd, const EnvChange& env,
            const std::string& outPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> args = argv;
    auto av = Pointers(args);
    auto envStrings = EnvironWith(env);
    auto envp = Pointers(envStrings);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, av.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::string ReadText(const fs::path& path) {
    std::string s;
    ReadBytes(path.string(), s);
    return s;
}

// Runs a command to its end; returns the exit code (-1 when it could not run) and its output.
int RunTool(const std::vector<std::string>& argv, std::string* out = nullptr, const EnvChange& env = {},
            const std::string& cwd = "") {
    char name[] = "/tmp/zubpkg_out_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return -1;
    close(fd);
    pid_t pid = Spawn(argv, cwd, env, name);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (out) *out = ReadText(name);
    unlink(name);
    if (pid <= 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const std::string& name) { return RunTool({"sh", "-c", "command -v " + name}) == 0; }

std::string MakeTemp(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / (stem + "_XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : "";
}

// Every file and link under root, relative, with what identifies its state:
// type, size, modification time and link target.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!fs::exists(root, ec)) return files;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat st;
        if (lstat(it->path().c_str(), &st) != 0) continue;
        std::ostringstream state;
        state << (st.st_mode & S_IFMT) << ' ' << (st.st_mode & 07777) << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec
              << '.' << st.st_mtim.tv_nsec;
        if (S_ISLNK(st.st_mode)) state << " -> " << fs::read_symlink(it->path(), ec).string();
        files[it->path().lexically_relative(root).string()] = state.str();
    }
    return files;
}

// Regular files under root, relative.
std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return files;
    for (auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file()) files.insert(e.path().lexically_relative(root).string());
    return files;
}

// The files the build's content directory would install: all but a player's save.
std::set<std::string> BuiltContent() {
    std::set<std::string> files = FilesUnder(ZUB_RUN_DIR "/data");
    files.erase("save");
    files.erase("save.tmp");
    return files;
}

// Width and height from a PNG's header, {0, 0} when it is not one.
std::pair<int, int> PngSize(const fs::path& path) {
    std::string b = ReadText(path);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t i) {
        return int(uint8_t(b[i])) << 24 | int(uint8_t(b[i + 1])) << 16 | int(uint8_t(b[i + 2])) << 8 |
               int(uint8_t(b[i + 3]));
    };
    return {be(16), be(20)};
}

// One staged install (DESTDIR, prefix /usr) of this build, shared by the tests of a process.
class Staged : public ::testing::Test {
protected:
    static inline std::string root;
    static inline std::string installLog;
    static inline int installStatus = -1;
    // Files of other packages put into the stage, relative to it.
    static inline std::set<std::string> provided;

    static void SetUpTestSuite() {
        root = MakeTemp("zubpkg_stage");
        installStatus =
            RunTool({ZUB_CMAKE, "--install", ZUB_BUILD_DIR, "--prefix", "/usr"}, &installLog, {{"DESTDIR", root}});
        if (installStatus == 0) ProvideDependencies();
    }
    // A link that leads out of the staged files (the font) names a file of a
    // package the game depends on. Installed, the package would be there; the
    // stage gets a link to this system's copy in its place, as a system that
    // installed the dependency has it.
    static void ProvideDependencies() {
        std::vector<fs::path> links;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_symlink()) links.push_back(it->path());
        for (auto& link : links) {
            if (fs::exists(link, ec)) continue;
            const fs::path onSystem = SystemPath(link);
            if (!fs::exists(onSystem, ec)) continue;
            const fs::path inStage = fs::path(root) / onSystem.relative_path();
            fs::create_directories(inStage.parent_path(), ec);
            fs::create_symlink(onSystem, inStage, ec);
            provided.insert(onSystem.relative_path().string());
        }
    }
    // Where a link in the stage leads once the package is installed at /.
    static fs::path SystemPath(const fs::path& link) {
        const fs::path installed = "/" / link.lexically_relative(root);
        return (installed.parent_path() / fs::read_symlink(link)).lexically_normal();
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        ASSERT_EQ(installStatus, 0) << installLog;
    }
    static fs::path At(const std::string& rel) { return fs::path(root) / rel; }
};

// ---------------------------------------------------------------- the installed tree

TEST_F(Staged, PutsEveryFileWhereADebianSystemLooksForIt) {
    struct Expect {
        std::string path;
        bool executable;
    };
    const Expect expected[] = {
        {kLauncher, true},
        {kGame, true},
        {kDesktop, false},
        {kMetainfo, false},
        {kManual, false},
        {kIcons + "/scalable/apps/zubravel.svg", false},
        {"usr/share/doc/zubravel/copyright", false},
    };
    for (auto& e : expected) {
        struct stat st;
        ASSERT_EQ(stat(At(e.path).c_str(), &st), 0) << e.path << " is missing";
        EXPECT_TRUE(S_ISREG(st.st_mode)) << e.path;
        EXPECT_EQ((st.st_mode & 0111) == 0111, e.executable) << e.path << std::oct << " mode " << st.st_mode;
        EXPECT_EQ(st.st_mode & 022, 0u) << e.path << " is writable by others";
    }
    for (int size : kIconSizes) {
        auto [w, h] =
            PngSize(At(kIcons + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/zubravel.png"));
        EXPECT_EQ(w, size) << "icon " << size;
        EXPECT_EQ(h, size) << "icon " << size;
    }
    EXPECT_EQ(ReadText(At(kLauncher)).rfind("#!/bin/sh\n", 0), 0u) << "the launcher is a POSIX sh script";
    EXPECT_EQ(ReadText(At(kManual)).substr(0, 2), "\x1f\x8b") << "manual pages are gzipped";

    // The content is the build's, byte for byte, without a developer's save.
    const std::set<std::string> built = BuiltContent();
    EXPECT_EQ(FilesUnder(At(kContent)), built);
    for (auto& rel : built)
        EXPECT_EQ(ReadText(At(kContent) / rel), ReadText(fs::path(ZUB_RUN_DIR "/data") / rel)) << rel;

    // The font is not a copy but a link to the font package's file, relative
    // as Debian wants a link within /usr.
    ASSERT_TRUE(fs::is_symlink(At(kFontLink))) << "the font is copied instead of linked";
    EXPECT_TRUE(fs::read_symlink(At(kFontLink)).is_relative()) << fs::read_symlink(At(kFontLink));
    EXPECT_EQ(SystemPath(At(kFontLink)), fs::path(ZUB_FONT));
}

TEST_F(Staged, LauncherAndManualPassTheirCheckers) {
    std::string out;
    EXPECT_EQ(RunTool({"sh", "-n", At(kLauncher).string()}, &out), 0) << out;
    // scripts/setup installs every checker, so none of them is ever skipped.
    ASSERT_TRUE(HaveTool("shellcheck")) << "scripts/setup installs shellcheck";
    EXPECT_EQ(RunTool({"shellcheck", "-s", "sh", At(kLauncher).string()}, &out), 0) << out;
    ASSERT_TRUE(HaveTool("groff")) << "scripts/setup installs groff-base";
    // Warnings (-ww) go to stderr, which Run captures with stdout; -z drops the output itself.
    EXPECT_EQ(RunTool({"sh", "-c", "zcat \"$1\" | groff -man -ww -z", "sh", At(kManual).string()}, &out), 0);
    EXPECT_EQ(out, "") << "groff complains about the manual";
    EXPECT_EQ(
        RunTool({"sh", "-c", "zcat \"$1\" | grep -c /usr/share/games/zubravel/data", "sh", At(kManual).string()}, &out),
        0)
        << "the manual names the content's installed place";
}

TEST_F(Staged, DesktopEntryAndAppStreamDataValidate) {
    const std::string desktop = ReadText(At(kDesktop));
    EXPECT_NE(desktop.find("\nExec=zubravel\n"), std::string::npos) << "runs the launcher installed in games/";
    EXPECT_NE(desktop.find("\nIcon=zubravel\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nCategories=Game;ActionGame;\n"), std::string::npos);
    const std::string meta = ReadText(At(kMetainfo));
    EXPECT_NE(meta.find("<component type=\"desktop-application\">"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">zubravel.desktop</launchable>"), std::string::npos);
    EXPECT_NE(meta.find("<content_rating type=\"oars-1.1\">"), std::string::npos);
    EXPECT_NE(meta.find("<caption>"), std::string::npos) << "screenshots carry their descriptions";

    std::string out;
    // scripts/setup installs every validator, so none of them is ever skipped.
    for (const char* tool : {"desktop-file-validate", "appstream-util", "appstreamcli"})
        ASSERT_TRUE(HaveTool(tool)) << "scripts/setup installs " << tool;
    EXPECT_EQ(RunTool({"desktop-file-validate", At(kDesktop).string()}, &out), 0) << out;
    EXPECT_EQ(RunTool({"appstream-util", "validate-relax", "--nonet", At(kMetainfo).string()}, &out), 0) << out;
    // Errors only: the plain id draws a warning, and screenshots have no
    // pictures until the build is told where they are published.
    RunTool({"appstreamcli", "validate", "--no-net", At(kMetainfo).string()}, &out);
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("E:", 0) != 0) continue;
        if (!ZUB_SCREENSHOTS_PUBLISHED && line.find("screenshot-no-media") != std::string::npos) continue;
        ADD_FAILURE() << line;
    }
}

// ---------------------------------------------------------------- the launcher with the real game

class Launched : public Staged {
protected:
    Display display;
    std::vector<std::string> temps;
    pid_t pid = -1;

    void SetUp() override {
        Staged::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartXvfb(display)) << "no private Xvfb";
    }
    void TearDown() override {
        if (pid > 0) KillProgram(pid);
        StopXvfb(display);
        std::error_code ec;
        for (auto& t : temps) {
            if (HasFailure())
                std::fprintf(stderr, "kept: %s\n", t.c_str());
            else
                fs::remove_all(t, ec);
        }
    }
    std::string Temp(const std::string& stem) {
        temps.push_back(MakeTemp(stem));
        return temps.back();
    }

    // Starts the installed launcher from cwd, waits for the game to be up in
    // runDir, does what beforeQuit does, holds Escape and waits for it to end.
    // "" or what went wrong. XDG_CONFIG_HOME is unset unless env sets it: a
    // developer's own must not lead the game to their settings.
    std::string PlayOnce(const std::string& cwd, EnvChange env, const std::string& runDir,
                         const std::function<void()>& beforeQuit = {}) {
        if (std::none_of(env.begin(), env.end(), [](auto& e) { return e.first == "XDG_CONFIG_HOME"; }))
            env.push_back({"XDG_CONFIG_HOME", std::nullopt});
        env.insert(env.end(), {{"DISPLAY", display.name},
                               {"SDL_AUDIODRIVER", "disk"},
                               {"SDL_DISKAUDIOFILE", "/dev/null"},
                               {"SDL_DISKAUDIODELAY", "20"}});
        // Without the preloaded GL driver a sanitized game's leak check would count the
        // driver's blocks once it unloads; the game's own process tests check its leaks.
        if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && std::getenv("LD_PRELOAD"))
            env.push_back({"ASAN_OPTIONS", std::string(asan) + ":detect_leaks=0"});
        pid = Spawn({At(kLauncher).string()}, cwd, env, fs::path(Temp("zubpkg_output")) / "output.txt");
        if (pid <= 0) return "the launcher did not start";
        auto logHas = [&](const std::string& text) { return ReadLogUtf8(runDir).find(text) != std::string::npos; };
        if (!WaitFor([&] { return logHas("初期化完了") && !FindWindow(display.name).empty(); }, 20000))
            return "no game window with a log in " + runDir + ": " + ReadLogUtf8(runDir);
        if (beforeQuit) beforeQuit();
        KeyDown(display.name, "Escape");  // held until the game has ended
        const bool ended = WaitExit(pid, 15000);
        KeyUp(display.name, "Escape");
        if (!ended) return "the game did not end on Escape";
        pid = -1;
        if (!logHas("アプリケーションをシャットダウンします。"))
            return "no shut-down in the log: " + ReadLogUtf8(runDir);
        return "";
    }

    // Every installed content file is linked from runDir/data, nothing else is linked there.
    void ExpectContentLinked(const std::string& runDir) {
        const fs::path content = fs::weakly_canonical(At(kContent));
        std::set<std::string> linked;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(fs::path(runDir) / "data", ec))
            if (e.is_symlink()) {
                const std::string rel = e.path().lexically_relative(fs::path(runDir) / "data").string();
                linked.insert(rel);
                EXPECT_EQ(fs::read_symlink(e.path()), content / rel) << rel;
            }
        EXPECT_EQ(linked, FilesUnder(content));
        // The game opens data/mt_tare_small.ttf from here: it must reach the font package's file.
        EXPECT_EQ(fs::canonical(fs::path(runDir) / "data/mt_tare_small.ttf", ec), fs::canonical(ZUB_FONT))
            << "the font does not resolve from the run directory " << runDir;
    }
};

TEST_F(Launched, RunsTheGameInTheDirectoryThatXdgDataHomeNames) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;  // "@" stands for an absolute directory of its own
        bool usesXdg;
    };
    const Case cases[] = {
        {"unset", std::nullopt, false},
        {"empty", "", false},
        {"relative", "relative/share", false},
        {"absolute", "@", true},
    };
    const auto stageBefore = Snapshot(root);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = Temp("zubpkg_home"), xdg = Temp("zubpkg_xdg"), cwd = Temp("zubpkg_cwd");
        EnvChange env = {{"HOME", home}};
        env.push_back({"XDG_DATA_HOME", c.xdg && *c.xdg == "@" ? std::optional<std::string>(xdg) : c.xdg});
        const std::string runDir = c.usesXdg ? xdg + "/zubravel" : home + "/.local/share/zubravel";

        ASSERT_EQ(PlayOnce(cwd, env, runDir), "");
        struct stat st;
        ASSERT_EQ(lstat((runDir + "/data/save").c_str(), &st), 0) << "no save in " << runDir;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the save is the player's own file";
        EXPECT_EQ(st.st_size, 24);
        ExpectContentLinked(runDir);
        EXPECT_TRUE(fs::is_empty(cwd)) << "nothing lands where the launcher was started";
        if (c.usesXdg) {
            EXPECT_FALSE(fs::exists(home + "/.local"));
        } else {
            EXPECT_TRUE(fs::is_empty(xdg));
        }
    }
    EXPECT_EQ(Snapshot(root), stageBefore) << "the game or launcher wrote under the prefix";
}

TEST_F(Launched, KeepsTheSettingsInTheFolderThatXdgConfigHomeNames) {
    const std::string home = Temp("zubpkg_home"), xdg = Temp("zubpkg_xdg"), cwd = Temp("zubpkg_cwd");
    const std::string config = Temp("zubpkg_config");
    const auto stageBefore = Snapshot(root);
    const EnvChange env = {{"HOME", home}, {"XDG_DATA_HOME", xdg}, {"XDG_CONFIG_HOME", config}};
    // Left in full screen: a change the game remembers.
    ASSERT_EQ(PlayOnce(cwd, env, xdg + "/zubravel",
                       [&] {
                           PressKey(display.name, "alt+Return", 150);
                           WaitFor([&] { return FullScreenWindowShown(display.name); }, 5000);
                       }),
              "");
    const std::string settings = ReadText(config + "/zubravel/settings");
    EXPECT_NE(settings.find("fullscreen = 1"), std::string::npos) << "settings: " << settings;
    EXPECT_FALSE(fs::exists(home + "/.config"));
    EXPECT_FALSE(fs::exists(xdg + "/zubravel/settings")) << "the settings are not data";
    EXPECT_EQ(Snapshot(root), stageBefore) << "the game or launcher wrote under the prefix";
}

TEST_F(Launched, SecondStartReusesTheDirectoryAndKeepsTheSave) {
    const std::string xdg = Temp("zubpkg_xdg"), cwd = Temp("zubpkg_cwd");
    const std::string runDir = xdg + "/zubravel";
    const EnvChange env = {{"HOME", Temp("zubpkg_home")}, {"XDG_DATA_HOME", xdg}};
    ASSERT_EQ(PlayOnce(cwd, env, runDir), "");

    // Best times from an earlier session (level 3 cleared with 95.5 s left):
    // read from the player's directory at start and written back at exit.
    std::string times(24, '\0');
    const int32_t level3 = 95500;
    for (int b = 0; b < 4; ++b) times[8 + b] = char((level3 >> (8 * b)) & 0xff);
    std::ofstream(runDir + "/data/save", std::ios::binary) << times;
    const auto linksBefore = Snapshot(runDir + "/data");

    ASSERT_EQ(PlayOnce(cwd, env, runDir), "");
    EXPECT_EQ(ReadText(runDir + "/data/save"), times);
    auto linksAfter = Snapshot(runDir + "/data");
    linksAfter.erase("save");
    auto before = linksBefore;
    before.erase("save");
    EXPECT_EQ(linksAfter, before) << "a second start with the same content leaves the links as they are";
}

// ---------------------------------------------------------------- the launcher's bookkeeping

// A prefix holding a copy of the installed launcher, a stand-in game that
// notes where it was started, and a small content tree.
class FakePrefix : public Staged {
protected:
    std::vector<std::string> temps;
    std::string home;

    void SetUp() override {
        Staged::SetUp();
        if (HasFatalFailure()) return;
        home = Temp("zubpkg_home");
    }
    void TearDown() override {
        std::error_code ec;
        for (auto& t : temps) fs::remove_all(t, ec);
    }
    std::string Temp(const std::string& stem) {
        temps.push_back(MakeTemp(stem));
        return temps.back();
    }
    std::string MakePrefix() {
        const fs::path prefix = Temp("zubpkg_prefix");
        fs::create_directories(prefix / fs::path(kLauncher).parent_path());
        fs::copy_file(At(kLauncher), prefix / kLauncher);
        fs::create_directories(prefix / fs::path(kGame).parent_path());
        std::ofstream(prefix / kGame) << "#!/bin/sh\npwd > \"$HOME/ran\"\nprintf '%s\\n' \"$@\" > \"$HOME/args\"\n";
        fs::permissions(prefix / kGame, fs::perms::owner_all, fs::perm_options::add);
        for (auto rel : {"a.png", "levels/1/level", "ms/x.wav"}) AddContent(prefix, rel, rel);
        return prefix;
    }
    static void AddContent(const fs::path& prefix, const std::string& rel, const std::string& text) {
        const fs::path path = prefix / kContent / rel;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Runs the launcher (or a link to it) with HOME set; true when the stand-in game ran in the run directory.
    bool Start(const fs::path& launcher) {
        fs::remove(home + "/ran");
        std::string out;
        int rc = RunTool({launcher.string()}, &out, {{"HOME", home}, {"XDG_DATA_HOME", std::nullopt}});
        return rc == 0 && ReadText(home + "/ran") == RunDir() + "\n";
    }
    std::string RunDir() const { return home + "/.local/share/zubravel"; }
    fs::path Data(const std::string& rel) const { return fs::path(RunDir()) / "data" / rel; }
};

TEST_F(FakePrefix, NamesTheXdgConfigFolderForTheSettings) {
    const fs::path prefix = MakePrefix();
    const std::string record = Temp("zubpkg_record") + "/config";
    { std::ofstream(prefix / kGame) << "#!/bin/sh\nprintf '%s' \"${ZUBRAVEL_CONFIG_DIR-unset}\" > \"$ZUB_RECORD\"\n"; }
    const std::string xdg = Temp("zubpkg_config"), data = Temp("zubpkg_data");
    struct Case {
        const char* name;
        EnvChange env;
        std::string want;
    };
    const Case cases[] = {
        {"unset", {{"XDG_CONFIG_HOME", std::nullopt}}, home + "/.config/zubravel/"},
        {"empty", {{"XDG_CONFIG_HOME", ""}}, home + "/.config/zubravel/"},
        {"relative", {{"XDG_CONFIG_HOME", "relative/config"}}, home + "/.config/zubravel/"},
        {"absolute", {{"XDG_CONFIG_HOME", xdg}}, xdg + "/zubravel/"},
        // A folder the caller named is the launcher's to decide, as above.
        {"set before",
         {{"XDG_CONFIG_HOME", std::nullopt}, {"ZUBRAVEL_CONFIG_DIR", "/elsewhere"}},
         home + "/.config/zubravel/"},
        // Without an absolute HOME (the data under XDG_DATA_HOME), the game keeps them beside its log.
        {"no home", {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", std::nullopt}, {"XDG_DATA_HOME", data}}, "unset"},
    };
    for (const Case& c : cases) {
        EnvChange env = {{"HOME", home}, {"XDG_DATA_HOME", std::nullopt}, {"ZUB_RECORD", record}};
        for (const auto& change : c.env) {
            std::erase_if(env, [&](auto& e) { return e.first == change.first; });
            env.push_back(change);
        }
        fs::remove(record);
        std::string out;
        ASSERT_EQ(RunTool({(prefix / kLauncher).string()}, &out, env), 0) << c.name << ": " << out;
        EXPECT_EQ(ReadText(record), c.want) << c.name;
    }
}

TEST_F(FakePrefix, KeepsTheLinksInStepWithTheInstalledContent) {
    const fs::path prefix = MakePrefix();
    const fs::path content = fs::canonical(prefix / kContent);
    ASSERT_TRUE(Start(prefix / kLauncher));
    for (auto rel : {"a.png", "levels/1/level", "ms/x.wav"})
        EXPECT_EQ(fs::read_symlink(Data(rel)), content / rel) << rel;
    for (auto dir : {"/.local", "/.local/share", "/.local/share/zubravel"}) {
        struct stat st;
        ASSERT_EQ(stat((home + dir).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir << " is made private";
    }

    // The player puts their own picture in place of a link; the content
    // loses a sound and gains a picture.
    fs::remove(Data("a.png"));
    std::ofstream(Data("a.png")) << "mine";
    std::ofstream(Data("save")) << "times";
    fs::remove(prefix / kContent / "ms/x.wav");
    AddContent(prefix, "b.png", "b");
    ASSERT_TRUE(Start(prefix / kLauncher));
    EXPECT_EQ(ReadText(Data("a.png")), "mine");
    EXPECT_FALSE(fs::is_symlink(Data("a.png")));
    EXPECT_EQ(ReadText(Data("save")), "times");
    EXPECT_FALSE(fs::exists(fs::symlink_status(Data("ms/x.wav")))) << "the removed sound's link is gone";
    EXPECT_FALSE(fs::exists(Data("ms"))) << "and so is its folder";
    EXPECT_EQ(fs::read_symlink(Data("b.png")), content / "b.png");

    // The same game installed elsewhere, started through a link: every link
    // follows the new place, the player's files stay.
    const fs::path moved = Temp("zubpkg_moved");
    fs::copy(prefix, moved, fs::copy_options::recursive);
    fs::remove_all(prefix);
    const fs::path bin = Temp("zubpkg_bin");
    fs::create_symlink(moved / kLauncher, bin / "zubravel");
    ASSERT_TRUE(Start(bin / "zubravel"));
    const fs::path movedContent = fs::canonical(moved / kContent);
    for (auto rel : {"b.png", "levels/1/level"}) EXPECT_EQ(fs::read_symlink(Data(rel)), movedContent / rel) << rel;
    EXPECT_EQ(ReadText(Data("a.png")), "mine");
    EXPECT_EQ(ReadText(Data("save")), "times");
}

// The game runs in the player's directory, so a replay named relative to where the
// launcher was started reaches it by its absolute path; an absolute one as it is.
TEST_F(FakePrefix, ForwardsAReplayByItsAbsolutePath) {
    const fs::path prefix = MakePrefix();
    const std::string cwd = Temp("zubpkg_cwd");
    const struct {
        std::string given, forwarded;
    } cases[] = {
        {"level-1-best.rep", cwd + "/level-1-best.rep"},
        {"sub dir/my 'run'.rep", cwd + "/sub dir/my 'run'.rep"},
        {"/elsewhere/x.rep", "/elsewhere/x.rep"},
        {"-odd.rep", cwd + "/-odd.rep"},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_EQ(RunTool({(prefix / kLauncher).string(), "--replay", c.given}, &out,
                          {{"HOME", home}, {"XDG_DATA_HOME", std::nullopt}}, cwd),
                  0)
            << out;
        EXPECT_EQ(ReadText(home + "/ran"), RunDir() + "\n") << c.given;
        EXPECT_EQ(ReadText(home + "/args"), "--replay\n" + c.forwarded + "\n") << c.given;
    }
    // Without the option the game gets no arguments.
    ASSERT_TRUE(Start(prefix / kLauncher));
    EXPECT_EQ(ReadText(home + "/args"), "\n");
}

TEST_F(FakePrefix, RefusesWhatItCannotHandle) {
    const fs::path prefix = MakePrefix();
    const std::string launcher = (prefix / kLauncher).string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        EnvChange env;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"help", {"--help"}, {{"HOME", home}}, 0, "usage: zubravel"},
        {"version", {"--version"}, {{"HOME", home}}, 0, "zubravel "},
        {"unknown option", {"--fullscreen"}, {{"HOME", home}}, 2, "usage: zubravel"},
        {"replay without a file", {"--replay"}, {{"HOME", home}}, 2, "usage: zubravel"},
        {"replay of an empty name", {"--replay", ""}, {{"HOME", home}}, 2, "usage: zubravel"},
        {"replay of two files", {"--replay", "a.rep", "b.rep"}, {{"HOME", home}}, 2, "usage: zubravel"},
        {"no home", {}, {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}}, 1, "absolute path"},
        {"relative home", {}, {{"HOME", "home"}, {"XDG_DATA_HOME", "share"}}, 1, "absolute path"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {launcher};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const std::string cwd = Temp("zubpkg_cwd");
        std::string out;
        EXPECT_EQ(RunTool(argv, &out, c.env, cwd), c.status) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(home + "/ran")) << "the game must not start";
        EXPECT_TRUE(fs::is_empty(home)) << "nothing is made";
        EXPECT_TRUE(fs::is_empty(cwd));
    }

    // Without its game beside it the launcher says so instead of linking anything.
    fs::remove(prefix / kGame);
    std::string out;
    EXPECT_EQ(RunTool({launcher}, &out, {{"HOME", home}}), 1);
    EXPECT_NE(out.find("not installed"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_empty(home));
}

// ---------------------------------------------------------------- the .deb

class Deb : public Staged {
protected:
    std::string dir;
    std::string deb;

    void SetUp() override {
        Staged::SetUp();
        if (HasFatalFailure()) return;
        if (!HaveTool("dpkg-deb")) GTEST_SKIP() << "no dpkg-deb";
        dir = MakeTemp("zubpkg_deb");
        // With Makefiles, cpack run on the packaging folder installs its rules
        // (all the project's install rules live there) without first
        // rebuilding every other target of the tree.
        std::vector<std::string> argv = {ZUB_CPACK, "-G", "DEB", "--config", ZUB_BUILD_DIR "/CPackConfig.cmake",
                                         "-B",      dir};
        if (ReadText(ZUB_BUILD_DIR "/CPackConfig.cmake").find("set(CPACK_CMAKE_GENERATOR \"Unix Makefiles\")") !=
            std::string::npos)
            argv.insert(argv.end(), {"-D", "CPACK_INSTALL_CMAKE_PROJECTS=" ZUB_BUILD_DIR "/packaging;zubravel;ALL;/"});
        std::string out;
        ASSERT_EQ(RunTool(argv, &out), 0) << out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".deb") deb = e.path().string();
        ASSERT_FALSE(deb.empty()) << out;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    std::string Field(const std::string& name) {
        std::string out;
        RunTool({"dpkg-deb", "-f", deb, name}, &out);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

TEST_F(Deb, HoldsExactlyTheInstalledFiles) {
    std::string listing;
    ASSERT_EQ(RunTool({"dpkg-deb", "-c", deb}, &listing), 0) << listing;
    std::map<std::string, std::string> entries;  // path -> "mode owner"
    std::map<std::string, std::string> targets;  // path of a link -> its target
    std::istringstream lines(listing);
    std::string mode, owner, size, date, time, path;
    while (lines >> mode >> owner >> size >> date >> time >> path) {
        std::string rest;
        std::getline(lines, rest);  // " -> target" of a link
        if (mode[0] != 'd') entries[path.substr(2)] = mode + " " + owner;
        if (mode[0] == 'l' && rest.rfind(" -> ", 0) == 0) targets[path.substr(2)] = rest.substr(4);
    }
    // Everything staged (a link counts by the file it reaches) but the other packages' files.
    std::set<std::string> staged;
    for (auto& rel : FilesUnder(root))
        if (!provided.count(rel)) staged.insert(rel);
    std::set<std::string> packed;
    for (auto& [p, m] : entries) packed.insert(p);
    EXPECT_EQ(packed, staged);
    EXPECT_EQ(entries[kLauncher], "-rwxr-xr-x root/root");
    EXPECT_EQ(entries[kGame], "-rwxr-xr-x root/root");
    EXPECT_EQ(entries[kDesktop], "-rw-r--r-- root/root");
    EXPECT_EQ(entries[kFontLink].substr(0, 1), "l") << "the font ships as a link";
    std::error_code ec;
    EXPECT_EQ(targets[kFontLink], fs::read_symlink(At(kFontLink), ec).string());
    for (auto& [p, m] : entries) {
        EXPECT_EQ(m.substr(m.size() - 9), "root/root") << p;
        EXPECT_NE(fs::path(p).filename(), "save") << "a developer's save must not ship";
    }
}

TEST_F(Deb, DependsOnTheRuntimePackagesTheGameNeeds) {
    std::string info;
    ASSERT_EQ(RunTool({"dpkg-deb", "-I", deb}, &info), 0) << info;
    EXPECT_EQ(Field("Package"), "zubravel");
    EXPECT_EQ(Field("Section"), "games");
    std::string arch;
    RunTool({"dpkg", "--print-architecture"}, &arch);
    EXPECT_EQ(Field("Architecture") + "\n", arch);

    // Depends as groups of alternatives, version constraints dropped.
    std::vector<std::set<std::string>> groups;
    std::istringstream fields(Field("Depends"));
    std::string group;
    while (std::getline(fields, group, ',')) {
        std::set<std::string> names;
        std::istringstream alts(group);
        std::string alt;
        while (std::getline(alts, alt, '|')) {
            std::istringstream words(alt);
            std::string name;
            words >> name;
            names.insert(name);
        }
        groups.push_back(names);
    }
    auto satisfied = [&](const std::string& package) {
        return std::any_of(groups.begin(), groups.end(), [&](auto& g) { return g.count(package) > 0; });
    };
    for (const char* p : {"libsdl1.2debian", "libsdl-mixer1.2", "timgm6mb-soundfont", "libgl1", "libglu1-mesa",
                          "libpng16-16", "libfreetype6", "libfontconfig1"})
        EXPECT_TRUE(satisfied(p)) << p << " missing from Depends: " << Field("Depends");
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](auto& g) {
        return g == std::set<std::string>{"libsdl1.2debian", "libsdl1.2-compat-shim"};
    })) << "SDL 1.2 over SDL 2 is an alternative";

    // The font the content links to belongs to a package the .deb asks for.
    std::string fontOwner;
    ASSERT_EQ(RunTool({"dpkg", "-S", ZUB_FONT}, &fontOwner), 0) << fontOwner;
    fontOwner = fontOwner.substr(0, fontOwner.find(':'));
    EXPECT_TRUE(satisfied(fontOwner)) << ZUB_FONT << " comes from " << fontOwner << ", which Depends lacks";

    // Every library the binary links comes from a package the .deb asks for.
    std::string dynamic, ldd;
    ASSERT_EQ(RunTool({"readelf", "-d", At(kGame).string()}, &dynamic), 0);
    ASSERT_EQ(RunTool({"ldd", At(kGame).string()}, &ldd), 0);
    std::istringstream dyn(dynamic);
    std::string line;
    int libraries = 0;
    while (std::getline(dyn, line)) {
        auto open = line.find("(NEEDED)");
        if (open == std::string::npos) continue;
        const std::string soname = line.substr(line.find('[') + 1, line.find(']') - line.find('[') - 1);
        // A sanitizer build links the sanitizers' runtimes; such a build is never shipped.
        if (ZUB_SANITIZED && (soname.rfind("libasan", 0) == 0 || soname.rfind("libubsan", 0) == 0)) continue;
        ++libraries;
        // "\tlibfoo.so.1 => /lib/.../libfoo.so.1 (0x...)"
        auto at = ldd.find("\t" + soname + " => ");
        ASSERT_NE(at, std::string::npos) << soname << " is not found by ldd";
        std::istringstream resolved(ldd.substr(at + soname.size() + 5));
        std::string path;
        resolved >> path;
        std::string owner;
        if (RunTool({"dpkg", "-S", path}, &owner) != 0 && RunTool({"dpkg", "-S", "/usr" + path}, &owner) != 0 &&
            RunTool({"dpkg", "-S", fs::canonical(path).string()}, &owner) != 0) {
            ADD_FAILURE() << soname << " (" << path << ") belongs to no Debian package";
            continue;
        }
        const std::string package = owner.substr(0, owner.find_first_of(":"));
        EXPECT_TRUE(satisfied(package)) << soname << " comes from " << package << ", which Depends lacks";
    }
    EXPECT_GT(libraries, 0);
}

TEST_F(Deb, ChangelogOpensWithThePackagesVersion) {
    std::string head;
    ASSERT_EQ(RunTool({"sh", "-c", "zcat \"$1\" | head -n 1", "sh", At(kChangelog).string()}, &head), 0) << head;
    EXPECT_EQ(head.rfind("zubravel (" + Field("Version") + ") ", 0), 0u)
        << "the newest entry of packaging/changelog is not this version: " << head;
}

// Debian's package checker: no error and no warning. Info tags are advice;
// what it gets wrong about this game is overridden, with the reason, in
// packaging/zubravel.lintian-overrides.
TEST_F(Deb, LintianReportsNoErrorOrWarning) {
    ASSERT_TRUE(HaveTool("lintian")) << "scripts/setup installs lintian";
    std::string out;
    // --no-cfg: a developer's own lintian settings do not change the verdict.
    const int status = RunTool({"lintian", "--no-cfg", "--pedantic", "--fail-on", "error,warning", deb}, &out);
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) ADD_FAILURE() << line;
    EXPECT_EQ(status, 0) << out;
}

}  // namespace
