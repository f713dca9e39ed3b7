// area_keys.h -- the keys of level, message and area files: where each value goes and how its default is found.
#pragma once
#include <cmath>
#include <span>
#include <string>
#include "datatree/datatree.h"

// What an area file sets, as LoadArea reads it.
struct AreaSettings {
    int max_enemy = 0;  // most enemies alive at once
    int type = 0;       // exit rule: 0 at the right end, 1 also no enemies
    float posx = 0;     // the cat's start
    float posy = 0;
    float scale = 0;  // camera zoom, pixels per world unit
};

// One entry of an area's "enemies", as the spawner reads it.
struct EnemyEntry {
    std::string name;
    float x = NAN;  // no default: an entry without a number here is skipped
    float y = 0;
    float life = 0;
    float scale = 0;
};

// One key of a file: its name and how it is read into a record. Keys the game
// reads elsewhere (an area's lists) have no reader here.
template <class Record>
struct KeyRule {
    const char* key;
    void (*read)(Record& record, DataValue* const& slot) = nullptr;
};

// readValueOr with the fallback's own type: an int default read into a float
// field is converted, a float default into an int field truncated.
template <auto Field, auto Fallback>
void ReadOr(auto& record, DataValue* const& slot) {
    readValueOr(Fallback, record.*Field, slot);
}
// readValueOr with a default computed from what was read before.
template <auto Field, auto Fallback>
void ReadOrFrom(auto& record, DataValue* const& slot) {
    readValueOr(Fallback(record), record.*Field, slot);
}
// readValue: no default, the field keeps what it held.
template <auto Field>
void ReadInto(auto& record, DataValue* const& slot) {
    readValue(slot, record.*Field);
}
template <auto Field>
void ReadText(auto& record, DataValue* const& slot) {
    copyText(slot, record.*Field);
}

// Halfway between floor and ceiling of the terrain column under x; columns
// outside the terrain are clamped to its edge columns.
float MiddleOfColumn(float x);
// x moved into the columns an enemy may enter at: 0 ... segments - 2.
float ClampSpawnX(float x);

inline float StartHeight(const AreaSettings& a) { return MiddleOfColumn(a.posx); }
inline float EnemyStartHeight(const EnemyEntry& e) { return MiddleOfColumn(ClampSpawnX(e.x)); }

// An area file's keys, read in this order.
inline constexpr KeyRule<AreaSettings> kAreaKeys[] = {
    {"max_enemy", ReadOr<&AreaSettings::max_enemy, 0.0f>},
    {"type", ReadOr<&AreaSettings::type, 0>},
    {"posx", ReadOr<&AreaSettings::posx, 2>},
    {"posy", ReadOrFrom<&AreaSettings::posy, StartHeight>},
    {"scale", ReadOr<&AreaSettings::scale, 40>},
    {"enemies"},   // read entry by entry as they enter
    {"messages"},  // read line by line as the area's seconds pass
};

// The keys of one "enemies" entry.
inline constexpr KeyRule<EnemyEntry> kEnemyKeys[] = {
    {"name", ReadText<&EnemyEntry::name>},
    {"x", ReadInto<&EnemyEntry::x>},
    {"y", ReadOrFrom<&EnemyEntry::y, EnemyStartHeight>},
    {"life", ReadOr<&EnemyEntry::life, 0.01f>},
    {"scale", ReadOr<&EnemyEntry::scale, 1.0f>},
};

// The level file's one key, and the message file's closing lines.
inline constexpr const char* kLevelKeys[] = {"area"};
inline constexpr const char* kMessageKeys[] = {"gameover", "complete"};
// A translation's text of an area (K.text): its lines in place of the area file's.
inline constexpr const char* kAreaTextKeys[] = {"messages"};

// Reads an area file's settings from its (vivified) root, as LoadArea does.
AreaSettings ReadAreaSettings(DataValue*& root);
// Reads one enemy entry (looked up without inserting keys).
EnemyEntry ReadEnemyEntry(DataValue* const& entry);
