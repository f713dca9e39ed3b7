// support.cpp -- command running and file helpers for the content tests.
#include "support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

// The POSIX process environment, copied below so the child gets it without LD_PRELOAD.
extern char** environ;
namespace fs = std::filesystem;

// Spawns argv with stdout and stderr both going to one fresh temp file and stdin from /dev/null,
// optionally in workDir, then waits. status is filled in only for a normal exit; a failed spawn or
// a signal death leaves CommandResult's default.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& workDir) {
    CommandResult result;
    const std::string outFile = MakeTempDir() + "/out";
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // This runs after fd 1 is opened, so stderr shares the same file and the two streams
    // interleave in the output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    // Without the GL driver scripts/test preloads for the sanitized programs: none of
    // these draws with it, and the content tools run by the hundred.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("LD_PRELOAD=", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0], so bare tool names like sh or abc2midi work.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ReadBytes(outFile, result.output);
    // Removes the whole temp directory made for this call, not just the output file.
    RemoveTree(fs::path(outFile).parent_path());
    return result;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FilesBelow(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    // An error opening or walking the directory ends the loop, so a missing dir gives an empty
    // list.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), dir).string());
    // Sorted, so callers see a stable order whatever order the directory walk returns.
    std::sort(files.begin(), files.end());
    return files;
}

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "zub-content-XXXXXX").string();
    // mkdtemp fills in the XXXXXX part of the pattern and creates the directory. On failure, the
    // empty string returned is ignored by RemoveTree.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

void RemoveTree(const std::string& dir) {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
}

std::string DataDir() { return ZUB_RUN_DIR "/data"; }
std::string ContentDir() { return ZUB_SOURCE_DIR "/content"; }
std::string ContentcPath() { return ZUB_BIN_DIR "/contentc"; }
