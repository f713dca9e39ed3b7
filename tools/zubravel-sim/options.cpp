// options.cpp -- parses the simulator's command line through a table of (name, takes a value, handler).
#include "options.h"
#include "soak.h"

#include "language/language.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool ParseInt(const char* text, long lo, long hi, int& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseShot(const char* text, SimOptions& o) {
    const char* colon = std::strchr(text, ':');
    if (!colon || colon[1] == '\0') return false;
    ShotRequest shot;
    std::string tick(text, colon);
    if (!ParseInt(tick.c_str(), 1, INT_MAX, shot.tick)) return false;
    shot.file = colon + 1;
    o.shots.push_back(shot);
    return true;
}

struct OptionEntry {
    const char* name;
    bool takesValue;
    bool (*apply)(const char* value, SimOptions& o);
};

const OptionEntry kOptions[] = {
    {"--root", true,
     [](const char* v, SimOptions& o) {
         o.root = v;
         return !o.root.empty();
     }},
    {"--level", true, [](const char* v, SimOptions& o) { return ParseInt(v, INT_MIN, INT_MAX, o.level); }},
    {"--ticks", true, [](const char* v, SimOptions& o) { return ParseInt(v, 1, INT_MAX, o.ticks); }},
    {"--input", true,
     [](const char* v, SimOptions& o) {
         o.inputFile = v;
         return !o.inputFile.empty();
     }},
    {"--autopilot", false,
     [](const char*, SimOptions& o) {
         o.autopilot = true;
         return true;
     }},
    {"--trace", true, [](const char* v, SimOptions& o) { return ParseInt(v, 1, INT_MAX, o.trace); }},
    {"--terrain", false,
     [](const char*, SimOptions& o) {
         o.terrain = true;
         return true;
     }},
    {"--save", false,
     [](const char*, SimOptions& o) {
         o.save = true;
         return true;
     }},
    {"--render", false,
     [](const char*, SimOptions& o) {
         o.render = true;
         return true;
     }},
    {"--shot", true, [](const char* v, SimOptions& o) { return ParseShot(v, o); }},
    {"--levels", true, [](const char* v, SimOptions& o) { return o.soak = ParseLevelRange(v, o); }},
    {"--repeat", true, [](const char* v, SimOptions& o) { return ParseInt(v, 1, INT_MAX, o.repeat); }},
    {"--lang", true,
     [](const char* v, SimOptions& o) {
         o.language = v;
         return IsLanguageCode(o.language);
     }},
};

}  // namespace

const char* SimUsage() {
    return "usage: zubravel-sim [--root DIR] --level N [--ticks T] [--input FILE | --autopilot] [--trace K] "
           "[--terrain] [--save] [--render] [--shot TICK:FILE.png]... [--lang CODE]\n"
           "       zubravel-sim [--root DIR] --levels A-B [--repeat N] [other options as above]";
}

bool ParseSimOptions(int argc, char** argv, SimOptions& o, std::string& error) {
    bool haveLevel = false, haveTicks = false, haveLevels = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& e : kOptions)
            if (std::strcmp(arg, e.name) == 0) entry = &e;
        if (!entry) {
            error = std::string("unknown option ") + arg;
            return false;
        }
        const char* value = nullptr;
        if (entry->takesValue) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (!entry->apply(value, o)) {
            error = std::string("bad value for ") + arg + (value ? std::string(": ") + value : "");
            return false;
        }
        if (std::strcmp(arg, "--level") == 0) haveLevel = true;
        if (std::strcmp(arg, "--ticks") == 0) haveTicks = true;
        if (std::strcmp(arg, "--levels") == 0) haveLevels = true;
    }
    if (haveLevel == haveLevels) {
        error = haveLevel ? "--level and --levels both name what to play" : "--level is required";
        return false;
    }
    if (o.repeat != 1 && !haveLevels) {
        error = "--repeat needs --levels";
        return false;
    }
    if (o.autopilot && !o.inputFile.empty()) {
        error = "--autopilot and --input both move the mouse";
        return false;
    }
    // The pilot plays a whole level unless told otherwise: the time limit and the closing clicks.
    if (o.autopilot && !haveTicks) o.ticks = 9500;
    if (!o.shots.empty() && !o.render) {
        error = "--shot needs --render";
        return false;
    }
    return true;
}
