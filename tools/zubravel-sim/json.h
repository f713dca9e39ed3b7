// json.h -- the simulator's one-line JSON picture of the stage after a tick.
#pragma once
#include <string>

struct StateLineExtras {
    bool terrain = false;  // add the floor and ceiling profiles
    double updateUs = -1;  // mean microseconds of UpdateStage; < 0: left out
    double frameUs = -1;   // mean microseconds of a whole frame; < 0: left out
};

// The stage, the actors, the message queue and ClearTimes as one JSON object (no newline).
std::string StateLine(int tick, const StateLineExtras& extras);
// A string as a JSON string literal (UTF-8 in, escapes for quotes, backslashes, controls).
std::string JsonString(const std::string& utf8);
