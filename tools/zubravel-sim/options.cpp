// options.cpp -- parses the simulator's command line through a table of (name, takes a value, handler).
#include "options.h"
#include "soak.h"

#include "language/language.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Fails on null or empty text, on trailing characters ("12x"), on strtol overflow (errno set) and
// on values outside [lo, hi]; out is left untouched on failure. strtol itself accepts leading
// spaces and a sign, so " -3" parses.
bool ParseInt(const char* text, long lo, long hi, int& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Splits at the first colon, so the file name may hold more colons: "50:a.png" gives tick 50 and
// file "a.png". ":a.png" and "50:" both fail, and the tick must be at least 1.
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

// Decimal digits only (strtoull would take a sign), up to the largest 64-bit value.
bool ParseSeed(const char* text, uint64_t& out) {
    // The digit check rejects signs, spaces and an empty string. A value past 2^64 - 1 makes
    // strtoull set ERANGE, so it fails instead of being clamped.
    if (!text || !*text || std::strspn(text, "0123456789") != std::strlen(text)) return false;
    errno = 0;
    const unsigned long long v = std::strtoull(text, nullptr, 10);
    if (errno != 0) return false;
    out = v;
    return true;
}

// Names match exactly and case-sensitively. An unknown name returns false, which the caller
// reports as a bad value even though autopilot has already been set.
bool ParseSkill(const char* text, SimOptions& o) {
    o.autopilot = true;
    if (!text) return true;  // --autopilot alone: the expert
    const struct {
        const char* name;
        PilotSkill skill;
    } skills[] = {{"expert", PilotSkill::Expert}, {"casual", PilotSkill::Casual}, {"novice", PilotSkill::Novice}};
    for (const auto& s : skills)
        if (std::strcmp(text, s.name) == 0) {
            o.skill = s.skill;
            return true;
        }
    return false;
}

// An option is a flag, takes a value, or takes one only when the next word is not an option.
enum Takes { kFlag, kValue, kMaybeValue };

struct OptionEntry {
    const char* name;
    Takes takes;
    bool (*apply)(const char* value, SimOptions& o);
};

// Looked up by exact name with a linear scan that keeps the last match. A repeated option
// overwrites its earlier value, except --shot, which appends.
const OptionEntry kOptions[] = {
    {"--root", kValue,
     [](const char* v, SimOptions& o) {
         o.root = v;
         // An empty --root value is refused.
         return !o.root.empty();
     }},
    {"--level", kValue, [](const char* v, SimOptions& o) { return ParseInt(v, INT_MIN, INT_MAX, o.level); }},
    {"--ticks", kValue, [](const char* v, SimOptions& o) { return ParseInt(v, 1, INT_MAX, o.ticks); }},
    {"--input", kValue,
     [](const char* v, SimOptions& o) {
         o.inputFile = v;
         return !o.inputFile.empty();
     }},
    {"--autopilot", kMaybeValue, ParseSkill},
    {"--seed", kValue, [](const char* v, SimOptions& o) { return ParseSeed(v, o.seed); }},
    {"--trace", kValue, [](const char* v, SimOptions& o) { return ParseInt(v, 1, INT_MAX, o.trace); }},
    {"--terrain", kFlag,
     [](const char*, SimOptions& o) {
         o.terrain = true;
         return true;
     }},
    {"--save", kFlag,
     [](const char*, SimOptions& o) {
         o.save = true;
         return true;
     }},
    {"--render", kFlag,
     [](const char*, SimOptions& o) {
         o.render = true;
         return true;
     }},
    {"--shot", kValue, [](const char* v, SimOptions& o) { return ParseShot(v, o); }},
    {"--levels", kValue, [](const char* v, SimOptions& o) { return o.soak = ParseLevelRange(v, o); }},
    {"--repeat", kValue, [](const char* v, SimOptions& o) { return ParseInt(v, 1, INT_MAX, o.repeat); }},
    {"--lang", kValue,
     [](const char* v, SimOptions& o) {
         o.language = v;
         // Only the code's form is checked here; run.cpp checks later whether data/lang holds it.
         return IsLanguageCode(o.language);
     }},
};

}  // namespace

const char* SimUsage() {
    return "usage: zubravel-sim [--root DIR] --level N [--ticks T] [--input FILE | --autopilot [SKILL] [--seed S]]\n"
           "                   [--trace K] [--terrain] [--save] [--render] [--shot TICK:FILE.png]... [--lang CODE]\n"
           "       zubravel-sim [--root DIR] --levels A-B [--repeat N] [other options as above]\n"
           "       SKILL: expert (the default), casual or novice";
}

// Each option is applied as it is met. The cross-option rules run only after the whole line is
// read, so their order on the line does not matter.
bool ParseSimOptions(int argc, char** argv, SimOptions& o, std::string& error) {
    bool haveLevel = false, haveTicks = false, haveLevels = false, haveSeed = false;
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
        if (entry->takes == kMaybeValue) {
            // A following word is taken as the skill unless it starts with "--". So "--autopilot
            // --seed 3" keeps the expert, and "--autopilot fast" takes "fast" and fails.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) value = argv[++i];
        } else if (entry->takes == kValue) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (!entry->apply(value, o)) {
            // The value, when there is one, is quoted in the message; flags and a bare --autopilot
            // have none.
            error = std::string("bad value for ") + arg + (value ? std::string(": ") + value : "");
            return false;
        }
        if (std::strcmp(arg, "--level") == 0) haveLevel = true;
        if (std::strcmp(arg, "--ticks") == 0) haveTicks = true;
        if (std::strcmp(arg, "--levels") == 0) haveLevels = true;
        if (std::strcmp(arg, "--seed") == 0) haveSeed = true;
    }
    // Exactly one of --level and --levels must be given; the message says which way the rule was
    // broken.
    if (haveLevel == haveLevels) {
        error = haveLevel ? "--level and --levels both name what to play" : "--level is required";
        return false;
    }
    // Compared with the default rather than tracked as given, so "--repeat 1" without --levels
    // passes.
    if (o.repeat != 1 && !haveLevels) {
        error = "--repeat needs --levels";
        return false;
    }
    if (o.autopilot && !o.inputFile.empty()) {
        error = "--autopilot and --input both move the mouse";
        return false;
    }
    if (haveSeed && !o.autopilot) {
        error = "--seed needs --autopilot";
        return false;
    }
    // The pilot plays a whole level unless told otherwise: the time limit and the closing clicks.
    if (o.autopilot && !haveTicks) o.ticks = 9500;
    // Screenshots read the GL back buffer, which exists only when rendering.
    if (!o.shots.empty() && !o.render) {
        error = "--shot needs --render";
        return false;
    }
    return true;
}
