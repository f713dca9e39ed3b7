// options.h -- the simulator's command line: one table of options, so new ones are one entry each.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ShotRequest {
    int tick = 0;
    std::string file;
};

// Who moves the mouse under --autopilot: the built-in pilot, or a bot of human skill (bots.h).
enum class PilotSkill { Expert, Casual, Novice };

struct SimOptions {
    std::string root;                       // --root: run in this directory, as the game would
    int level = 0;                          // --level (required unless --levels)
    int levelFirst = 0, levelLast = 0;      // --levels A-B: play A to B in turn
    int repeat = 1;                         // --repeat N: play the --levels run N times over
    bool soak = false;                      // --levels given
    int ticks = 3000;                       // --ticks
    std::string inputFile;                  // --input
    bool autopilot = false;                 // --autopilot: the built-in player moves the mouse instead
    PilotSkill skill = PilotSkill::Expert;  // --autopilot SKILL
    uint64_t seed = 1;                      // --seed S: the bots' generator
    int trace = 0;                          // --trace K: a line every K ticks (0: only the last)
    bool terrain = false;                   // --terrain
    bool save = false;                      // --save
    bool render = false;                    // --render
    std::vector<ShotRequest> shots;         // --shot TICK:FILE.png
    std::string language;                   // --lang CODE: pinned; else as the game chooses
};

// Fills options from argv; false with a message in error when the line is not usable.
bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error);
// The usage line printed on errors.
const char* SimUsage();
