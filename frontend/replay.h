// replay.h -- the replay file of one play of a level: its text read and written, the generator states and the data digest it carries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/random.h"

// A replay is UTF-8 text (README.md, "Replays"): '#' header lines, then
// "TICK X Y BUTTONS" lines, then "# end". Its first line is exactly this.
inline constexpr char kReplayFirstLine[] = "# zubravel replay 1";
// Longest play recorded: two hours of ticks. A longer one is not kept.
constexpr int kMaxReplayTicks = 360000;
// Largest replay file read; it holds kMaxReplayTicks lines of any sample.
constexpr std::size_t kMaxReplayBytes = std::size_t{16} << 20;

enum class ReplayResult { Clear, GameOver, Quit };

// The mouse before one stage tick (window pixels; buttons bit 0 left, bit 1 right).
// Tick 0 entries are the input history the level's start saw, oldest first.
struct ReplaySample {
    int tick = 0;
    float x = 0, y = 0;
    uint32_t buttons = 0;
    bool sameMouse(const ReplaySample& o) const { return x == o.x && y == o.y && buttons == o.buttons; }
};

// Walks a replay's samples tick by tick: the sample in force at a tick is the last
// one at or before it, and before the first one `current` as it was set.
struct ReplayCursor {
    std::size_t next = 0;  // the first sample not yet reached
    ReplaySample current;
    // Ticks are asked in order.
    const ReplaySample& at(const std::vector<ReplaySample>& samples, int tick) {
        while (next < samples.size() && samples[next].tick <= tick) current = samples[next++];
        return current;
    }
};

// Every generator the simulation of a level draws from, none of which is
// reseeded between levels.
struct GeneratorStates {
    int32_t random = 1;      // the shared generator (GameRandomState)
    int32_t terrain = 1;     // the terrain's jitter (GameTerrain.seed)
    AdditiveRandom summons;  // the last boss's summons (SummonRandom)
};
// The process's generators as they stand, and set back.
GeneratorStates CaptureGenerators();
void RestoreGenerators(const GeneratorStates& states);

struct Replay {
    bool hasHeader = false;  // false: a plain input script, only sample lines and comments
    int level = 0;
    std::string lang;
    ReplayResult result = ReplayResult::Quit;
    int ticks = 0;                      // stage ticks played
    int timeLeftMs = 0;                 // of the level's clock at the end (0 after a game over)
    std::string data;                   // LevelDataDigest when recorded: 16 hexadecimal digits
    GeneratorStates state;              // as the level started
    std::vector<ReplaySample> samples;  // tick 0 first, then one entry where the mouse changed
};

// The file's text.
std::string FormatReplay(const Replay& replay);
// Reads a replay, or (unless requireHeader) a plain input script: sample lines
// with '#' comments. False with "line N: what is wrong" in error.
bool ParseReplay(std::string_view text, Replay& replay, std::string& error, bool requireHeader = true);
// Reads and parses a file, at most kMaxReplayBytes of it; error as ParseReplay
// ("cannot read FILE" when it cannot be opened).
bool ReadReplayFile(const std::string& path, Replay& replay, std::string& error, bool requireHeader = true);

// "clear", "gameover" or "quit".
const char* ReplayResultName(ReplayResult result);

// A digest of every file the simulation of a level reads in a language: the
// level's folder (level, messages, areas, bitmaps), the puppets' models, parts
// and poses, and a translation's strings and level lines; FNV-1a 64 over each
// file's game name, size and bytes in name order, as 16 hexadecimal digits.
std::string LevelDataDigest(int level, const std::string& lang);

// Makes the game show a replay's language; false when the data has no such
// language (data\lang\CODE for anything but the original).
bool UseReplayLanguage(const std::string& code);
