// links.cpp -- xdg-open started through posix_spawnp, so the address never meets a shell.
#include "platform/links.h"

#include <spawn.h>
#include <sys/wait.h>
#include <string>
#include <vector>

extern char** environ;

namespace {
std::vector<pid_t>& Running() {
    static std::vector<pid_t> pids;
    return pids;
}
}  // namespace

int ReapLinkProcesses() {
    auto& pids = Running();
    for (size_t i = 0; i < pids.size();) {
        if (waitpid(pids[i], nullptr, WNOHANG) != 0) {  // ended (or not ours any more)
            pids[i] = pids.back();
            pids.pop_back();
        } else {
            ++i;
        }
    }
    return static_cast<int>(pids.size());
}

bool OpenLink(std::string_view url) {
    ReapLinkProcesses();
    std::string program = "xdg-open";
    std::string arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    Running().push_back(pid);
    return true;
}
