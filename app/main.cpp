// main.cpp -- the game's entry: its command line, then the guarded phases.
#include "app/entry.h"
#include "frontend/frontend.h"
#include "frontend/recording.h"
#include "gfx/video_hooks.h"
#include "shell/log.h"
#include "shell/main_loop.h"
#include "shell/video.h"

#include <cstring>
#include <string>

namespace {

// What the command line asked for, logged and acted on once the game runs.
struct CommandLine {
    std::string replay;   // --replay FILE: play it instead of showing the title first
    std::string problem;  // what could not be used, for the log
};
CommandLine g_command;

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--replay") == 0 && i + 1 < argc && argv[i + 1][0] != '\0' && c.replay.empty()) {
            c.replay = argv[++i];
        } else {
            c.problem = std::string(argv[i]) +
                        (std::strcmp(argv[i], "--replay") == 0 ? " needs one file" : " is not an option");
            break;
        }
    }
    return c;
}

// The game phase: the logical 640 x 480 projection, then the main loop until the window closes.
void RunGame() {
    SetProjection(kScreenWidth, kScreenHeight);
    if (!g_command.problem.empty())
        LogStream() << "Command line: " << g_command.problem << "; the game starts as usual.\n" << std::flush;
    else if (!g_command.replay.empty())
        LoadReplayToPlay(g_command.replay);
    RunMainLoop(FrontEndFrame);
    // A level left by closing the window is kept too.
    FinishRecordingAsQuit();
}

}  // namespace

int main(int argc, char** argv) {
    g_command = ParseCommandLine(argc, argv);
    InstallGfxVideoHooks();        // font and textures follow the window's GL context and scale
    InstallLevelPictureLoading();  // a level's pictures load as it starts
    const int status = RunEntry({OpenGameWindow, RunGame, CloseGameWindow});
    // A game phase that crashed in a level leaves that play too: the run that shows the fault.
    FinishRecordingAsQuit();
    return status;
}
