// run.cpp -- zubravel-sim: runs a level without pacing from a scripted mouse and prints the stage as JSON lines.
#include "tools/zubravel-sim/run.h"
#include "autopilot.h"
#include "bots.h"
#include "gfx/image.h"
#include "json.h"
#include "options.h"
#include "soak.h"

#include "frontend/frontend.h"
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

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct InputLine {
    int tick = 0;
    float x = 320, y = 240;
    uint32_t buttons = 0;
};

// Reads "TICK X Y BUTTONS" lines ('#' starts a comment); false with a message on a bad line.
bool ReadInput(const std::string& file, std::vector<InputLine>& lines, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read input file " + file;
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        size_t hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        std::istringstream fields(text);
        fields.imbue(std::locale::classic());
        InputLine line;
        long long tick = 0, buttons = 0;
        if (!(fields >> tick)) {
            if (text.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank
            error = "input line " + std::to_string(number) + ": expected TICK X Y BUTTONS";
            return false;
        }
        std::string rest;
        if (!(fields >> line.x >> line.y >> buttons) || (fields >> rest) || tick < 1 || tick > 0x7fffffff ||
            buttons < 0 || buttons > 3) {
            error = "input line " + std::to_string(number) + ": expected TICK X Y BUTTONS";
            return false;
        }
        if (!lines.empty() && tick <= lines.back().tick) {
            error = "input line " + std::to_string(number) + ": ticks must increase";
            return false;
        }
        line.tick = static_cast<int>(tick);
        line.buttons = static_cast<uint32_t>(buttons);
        lines.push_back(line);
    }
    return true;
}

// The mouse for tick t: the last line at or before t, else the centre with no buttons.
class InputScript {
public:
    explicit InputScript(std::vector<InputLine> lines) : lines_(std::move(lines)) {}
    InputLine at(int tick) {
        while (next_ < lines_.size() && lines_[next_].tick <= tick) current_ = lines_[next_++];
        return current_;
    }

private:
    std::vector<InputLine> lines_;
    size_t next_ = 0;
    InputLine current_;
};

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
int RunLevel(const SimOptions& options, int level, const InputSource& input) {
    int tick = 0;
    Timer update, frame;
    StateLineExtras extras;
    extras.terrain = options.terrain;
    try {
        InputLine first = input(1);
        PushMouseSample(first.x, first.y, first.buttons);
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
    InputScript script(inputLines);
    Autopilot pilot;
    const BotSkill& skill = options.skill == PilotSkill::Novice ? kNoviceSkill : kCasualSkill;
    Bot bot(skill, options.seed);
    InputSource input = [&](int tick) {
        if (!options.autopilot) return script.at(tick);
        AutopilotMouse m = options.skill == PilotSkill::Expert ? AutopilotStep(pilot) : BotStep(bot);
        return InputLine{tick, m.x, m.y, m.buttons};
    };
    // Each level of a soak run starts its script and its pilot afresh (a bot from its seed), as a new game would.
    int status = !options.soak ? RunLevel(options, options.level, input) : RunSoak(options, [&](int level) {
        script = InputScript(inputLines);
        pilot = Autopilot{};
        bot = Bot(skill, options.seed);
        return RunLevel(options, level, input);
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
    std::vector<InputLine> input;
    if (!options.inputFile.empty() && !ReadInput(options.inputFile, input, error)) {
        std::fprintf(stderr, "zubravel-sim: %s\n%s\n", error.c_str(), SimUsage());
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
    // The game's own choice of language, or the one pinned, which the data must have.
    if (options.language.empty()) {
        StartInLanguage(LoadSettings().language);
    } else {
        const std::string code = FindLanguage(options.language);
        if (code.empty()) {
            std::fprintf(stderr, "zubravel-sim: --lang %s: no such language in data/lang\n%s\n",
                         options.language.c_str(), SimUsage());
            return 2;
        }
        UseLanguage(code);
    }
    std::ios::sync_with_stdio(false);
    return Run(options, input);
}
