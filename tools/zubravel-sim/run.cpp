// run.cpp -- zubravel-sim: runs a level without pacing from a scripted mouse and prints the stage as JSON lines.
#include "tools/zubravel-sim/run.h"
#include "autopilot.h"
#include "bots.h"
#include "gfx/image.h"
#include "json.h"
#include "options.h"
#include "soak.h"

#include "frontend/frontend.h"
#include "frontend/replay.h"
#include "frontend/save.h"
#include "frontend/settings.h"
#include "gfx/video_hooks.h"
#include "language/language.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/video.h"
#include "stage/stage.h"

#include <SDL/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One mouse sample of a script or a pilot, tick 0 lines being the history before StartLevel.
using InputLine = ReplaySample;

// Takes a replay's level, generators, language and (unless --ticks) tick count.
// False with a message when it cannot be played as asked.
bool AdoptReplay(const Replay& replay, SimOptions& options, std::string& error) {
    if (options.soak) {
        error = "a replay plays its own level: --levels does not go with it";
        return false;
    }
    if (options.levelGiven && options.level != replay.level) {
        error = "the replay is of level " + std::to_string(replay.level) + ", not " + std::to_string(options.level);
        return false;
    }
    options.level = replay.level;
    if (!options.ticksGiven) options.ticks = std::max(replay.ticks, 1);
    return true;
}

// The mouse for tick t: the last line at or before t, else the centre with no buttons.
ReplayCursor StartOfScript() {
    ReplayCursor c;
    c.current = {0, 320, 240, 0};
    return c;
}

struct Timer {
    double totalUs = 0;
    long long count = 0;
    double mean() const { return count ? totalUs / count : 0; }
};

// The frame the main loop wraps around the frame function: pixel space at z = 0.
template <class F>
void InPixelSpace(F&& draw) {
    BeginPixelFrame();
    draw();
    EndPixelFrame();
}

// The mouse for a tick. A script reads its lines; later sources (an autopilot)
// may read the stage as it stands before the tick.
using InputSource = std::function<InputLine(int tick)>;

// What the process sets up around the levels it plays: the save file and the window.
bool OpenSession(const SimOptions& options) {
    if (options.save) LoadSaveFile();
    if (!options.render) return true;
    // A display server that was only just started may refuse the first connection.
    int tries = 0;
    while (SDL_Init(SDL_INIT_VIDEO) != 0 && ++tries < 5) SDL_Delay(200);
    if (tries == 5) {
        std::fprintf(stderr, "zubravel-sim: SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    InstallGfxVideoHooks();
    InitVideo();
    return true;
}

// As the game does, the save file is written even after a level failed to load.
void CloseSession(const SimOptions& options) {
    if (options.save && !WriteSaveFile()) std::fprintf(stderr, "zubravel-sim: cannot write the save file\n");
    ReleaseStage();
    if (options.render) {
        ShutdownVideo();
        SDL_Quit();
    }
}

// UpdateStage timed on its own, so that update_us is the simulation's cost without the drawing.
Timer* g_updateTimer = nullptr;
void TimedUpdateStage() {
    const auto t0 = std::chrono::steady_clock::now();
    UpdateStage();
    g_updateTimer->totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// One tick as the main loop runs it: the sample, then the game's own stage branch of the frame function.
void RunTick(const SimOptions& options, int tick, const InputLine& in, Timer& update, Timer& frame) {
    using Clock = std::chrono::steady_clock;
    PushMouseSample(in.x, in.y, in.buttons);
    g_updateTimer = &update;
    if (options.render) {
        auto t0 = Clock::now();
        InPixelSpace([&] { StageFrame(true, TimedUpdateStage); });
        for (const ShotRequest& shot : options.shots)
            if (shot.tick == tick && !WriteFramePng(shot.file))
                std::fprintf(stderr, "zubravel-sim: cannot write %s\n", shot.file.c_str());
        SDL_GL_SwapBuffers();
        SDL_PumpEvents();
        frame.totalUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        ++frame.count;
    } else {
        StageFrame(false, TimedUpdateStage);
    }
    ++update.count;
}

// Plays one level from StartLevel for up to options.ticks ticks and prints its
// lines. Returns the exit status: 0, 3 for "bad read", 1 for any other error.
int RunLevel(const SimOptions& options, int level, const InputSource& input, const std::vector<InputLine>& history) {
    int tick = 0;
    Timer update, frame;
    StateLineExtras extras;
    extras.terrain = options.terrain;
    try {
        // The history the start sees: the script's tick 0 lines, else the sample of tick 1 once.
        if (history.empty()) {
            InputLine first = input(1);
            PushMouseSample(first.x, first.y, first.buttons);
        }
        for (const InputLine& h : history) PushMouseSample(h.x, h.y, h.buttons);
        StartLevel(level);
        stage_active = true;
        for (tick = 1; tick <= options.ticks; ++tick) {
            RunTick(options, tick, input(tick), update, frame);
            if (tick == options.ticks || stage.state >= 1000) break;
            if (options.trace > 0 && tick % options.trace == 0) std::cout << StateLine(tick, extras) << '\n';
        }
    } catch (const BadRead&) {
        std::cout << "{\"error\":\"bad read\",\"tick\":" << tick << "}\n" << std::flush;
        return 3;
    } catch (const std::exception& e) {
        std::cout << "{\"error\":" << JsonString(e.what()) << ",\"tick\":" << tick << "}\n" << std::flush;
        return 1;
    }
    extras.updateUs = update.mean();
    if (options.render) extras.frameUs = frame.mean();
    std::cout << StateLine(tick, extras) << '\n' << std::flush;
    return 0;
}

int Run(const SimOptions& options, const std::vector<InputLine>& inputLines) {
    if (!OpenSession(options)) return 1;
    std::vector<InputLine> history;
    for (const InputLine& line : inputLines)
        if (line.tick == 0) history.push_back(line);
    ReplayCursor script = StartOfScript();
    Autopilot pilot;
    const BotSkill& skill = options.skill == PilotSkill::Novice ? kNoviceSkill : kCasualSkill;
    Bot bot(skill, options.seed);
    InputSource input = [&](int tick) {
        if (!options.autopilot) return script.at(inputLines, tick);
        AutopilotMouse m = options.skill == PilotSkill::Expert ? AutopilotStep(pilot) : BotStep(bot);
        return InputLine{tick, m.x, m.y, m.buttons};
    };
    // Each level of a soak run starts its script and its pilot afresh (a bot from its seed), as a new game would.
    int status = !options.soak ? RunLevel(options, options.level, input, history) : RunSoak(options, [&](int level) {
        script = StartOfScript();
        pilot = Autopilot{};
        bot = Bot(skill, options.seed);
        return RunLevel(options, level, input, history);
    });
    CloseSession(options);
    return status;
}

}  // namespace

int SimMain(int argc, char** argv) {
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zubravel-sim: %s\n%s\n", error.c_str(), SimUsage());
        return 2;
    }
    // Files named on the command line are relative to where the sim was started, not to --root.
    Replay script;
    if (!options.inputFile.empty() && (!ReadReplayFile(options.inputFile, script, error, false) ||
                                       (script.hasHeader && !AdoptReplay(script, options, error)))) {
        std::fprintf(stderr, "zubravel-sim: %s: %s\n%s\n", options.inputFile.c_str(), error.c_str(), SimUsage());
        return 2;
    }
    if (!options.levelGiven && !options.soak && !script.hasHeader) {
        std::fprintf(stderr, "zubravel-sim: --level is required\n%s\n", SimUsage());
        return 2;
    }
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        for (ShotRequest& shot : options.shots)
            if (!shot.file.empty() && shot.file[0] != '/') shot.file = std::string(cwd) + "/" + shot.file;
    if (!options.root.empty() && chdir(options.root.c_str()) != 0) {
        std::fprintf(stderr, "zubravel-sim: cannot enter %s\n%s\n", options.root.c_str(), SimUsage());
        return 2;
    }
    if (script.hasHeader) {
        // A replay plays in its own language; a pinned one must be that one.
        if (!options.language.empty() && options.language != script.lang) {
            std::fprintf(stderr, "zubravel-sim: --lang %s: the replay was played in %s\n%s\n", options.language.c_str(),
                         script.lang.c_str(), SimUsage());
            return 2;
        }
        if (!UseReplayLanguage(script.lang)) {
            std::fprintf(stderr, "zubravel-sim: %s: the replay was played in %s, which data/lang does not hold\n%s\n",
                         options.inputFile.c_str(), script.lang.c_str(), SimUsage());
            return 2;
        }
        // Other data may still play the same: a warning, not a refusal.
        const std::string digest = LevelDataDigest(script.level, script.lang);
        if (digest != script.data)
            std::fprintf(stderr, "zubravel-sim: warning: %s was recorded with other data (%s, now %s)\n",
                         options.inputFile.c_str(), script.data.c_str(), digest.c_str());
        RestoreGenerators(script.state);
    } else if (options.language.empty()) {
        // The game's own choice of language.
        StartInLanguage(LoadSettings().language);
    } else {
        // The one pinned, which the data must have.
        const std::string code = FindLanguage(options.language);
        if (code.empty()) {
            std::fprintf(stderr, "zubravel-sim: --lang %s: no such language in data/lang\n%s\n",
                         options.language.c_str(), SimUsage());
            return 2;
        }
        UseLanguage(code);
    }
    std::ios::sync_with_stdio(false);
    return Run(options, script.samples);
}
