// json.cpp -- writes the stage as JSON; numbers are printed so that equal states give equal bytes.
#include "json.h"

#include "actors/factory.h"
#include "actors/player.h"
#include "actors/puppet_enemy.h"
#include "actors/shot.h"
#include "frontend/save.h"
#include "platform/text.h"
#include "shell/input.h"
#include "stage/stage.h"
#include "world/terrain.h"

#include <cmath>
#include <cstdio>

namespace {

// Shortest text that reads back as the same float; JSON has no NaN or infinity.
void PutFloat(std::string& out, float v) {
    // JSON has no token for NaN or infinity, so any non-finite value becomes null and the line
    // stays parseable; NaN and infinity then look the same to a reader.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    // %.9g gives nine significant digits, which is enough to read back any float, and drops
    // trailing zeros: 40.0f prints as 40 and 0.1f as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    out += buf;
}

void PutInt(std::string& out, long long v) { out += std::to_string(v); }

// The key is written without escaping, so it must hold no quote or backslash; every caller here
// passes a plain literal.
void Key(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}

// The PuppetEnemy cast comes first, so an enemy reports its own typeName. An actor that matches
// none of the three casts is written as "Actor".
const char* TypeName(const Actor& a) {
    if (auto* e = dynamic_cast<const PuppetEnemy*>(&a)) return e->typeName;
    if (dynamic_cast<const PlayerCat*>(&a)) return actor_name::Zeda;
    if (dynamic_cast<const Shot*>(&a)) return "Shot";
    return "Actor";
}

// Keys always come in one fixed order, so equal actors give equal text. Each hit circle is a
// four-element array [x, y, radius, hard].
void PutActor(std::string& out, const Actor& a) {
    out += "{";
    Key(out, "type");
    out += JsonString(TypeName(a));
    out += ",";
    Key(out, "kind");
    PutInt(out, a.kind);
    out += ",";
    Key(out, "mask");
    PutInt(out, a.mask);
    out += ",";
    Key(out, "life");
    PutFloat(out, a.life);
    out += ",";
    Key(out, "x");
    PutFloat(out, a.centerX);
    out += ",";
    Key(out, "y");
    PutFloat(out, a.centerY);
    out += ",";
    Key(out, "circles");
    out += "[";
    for (size_t i = 0; i < a.circles.size(); ++i) {
        const HitCircle& c = a.circles[i];
        // A comma goes before every element but the first, which leaves no trailing comma; the
        // same pattern runs through the other arrays.
        if (i) out += ",";
        out += "[";
        PutFloat(out, c.x);
        out += ",";
        PutFloat(out, c.y);
        out += ",";
        PutFloat(out, c.radius);
        out += ",";
        PutInt(out, c.hard);
        out += "]";
    }
    out += "]";
    // Only puppet enemies carry opacity, so a reader must treat that key as optional.
    if (auto* e = dynamic_cast<const PuppetEnemy*>(&a)) {
        out += ",";
        Key(out, "opacity");
        PutFloat(out, e->opacity);
    }
    out += "}";
}

void PutFloats(std::string& out, const std::vector<float>& v) {
    out += "[";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ",";
        PutFloat(out, v[i]);
    }
    out += "]";
}

}  // namespace

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char ch : s) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += static_cast<char>(ch);
                }
        }
    }
    out += "\"";
    return out;
}

// Reads the global stage, GameTerrain, ClearTimes and the mouse history as they stand after the
// tick. The reserve only saves regrowth on typical lines; longer ones still grow.
std::string StateLine(int tick, const StateLineExtras& extras) {
    std::string out;
    out.reserve(4096);
    out += "{";
    Key(out, "tick");
    PutInt(out, tick);
    out += ",";
    Key(out, "state");
    PutInt(out, stage.state);
    out += ",";
    Key(out, "level");
    PutInt(out, stage.level);
    out += ",";
    Key(out, "area");
    PutInt(out, stage.area_index);
    out += ",";
    Key(out, "area_count");
    PutInt(out, stage.area_count);
    out += ",";
    Key(out, "area_type");
    PutInt(out, stage.area_type);
    out += ",";
    Key(out, "elapsed_ms");
    PutInt(out, stage.elapsed_ms);
    out += ",";
    Key(out, "area_ms");
    PutInt(out, stage.area_ms);
    out += ",";
    Key(out, "message_ms");
    PutInt(out, stage.message_ms);
    out += ",";
    Key(out, "end_index");
    PutInt(out, stage.end_index);
    out += ",";
    Key(out, "max_enemy");
    PutInt(out, stage.max_enemy);
    out += ",";
    Key(out, "next_enemy");
    PutInt(out, stage.next_enemy);
    out += ",";
    Key(out, "zoom");
    PutFloat(out, stage.zoom);
    out += ",";
    Key(out, "roll");
    PutFloat(out, stage.roll);
    out += ",";
    Key(out, "shake");
    PutFloat(out, stage.shake);
    out += ",";
    Key(out, "player");
    // With no player on the stage the key holds null rather than an object, so readers must check
    // for it.
    if (stage.player) {
        out += "{";
        Key(out, "x");
        PutFloat(out, stage.player->centerX);
        out += ",";
        Key(out, "y");
        PutFloat(out, stage.player->centerY);
        out += ",";
        Key(out, "life");
        PutFloat(out, stage.player->life);
        out += "}";
    } else {
        out += "null";
    }
    out += ",";
    Key(out, "enemies");
    // This is only a count from CountEnemies; the actors array below lists every actor, enemies
    // included.
    PutInt(out, CountEnemies());
    out += ",";
    Key(out, "actors");
    out += "[";
    for (size_t i = 0; i < stage.actors.size(); ++i) {
        if (i) out += ",";
        PutActor(out, *stage.actors[i]);
    }
    out += "],";
    Key(out, "messages");
    out += "[";
    bool first = true;
    for (const std::u16string& m : stage.messages) {
        if (!first) out += ",";
        first = false;
        // Stage messages are UTF-16 and are converted to UTF-8 before escaping, so non-ASCII text
        // reaches the output as raw UTF-8.
        out += JsonString(Utf16ToUtf8(m));
    }
    out += "],";
    Key(out, "clear_times");
    out += "[";
    // Exactly the first six ClearTimes entries are written, whatever their kind.
    for (int i = 0; i < 6; ++i) {
        if (i) out += ",";
        PutInt(out, ClearTimes[i]);
    }
    out += "]";
    if (extras.terrain) {
        out += ",";
        Key(out, "terrain");
        out += "{";
        Key(out, "floor");
        PutFloats(out, GameTerrain.floor);
        out += ",";
        Key(out, "ceiling");
        PutFloats(out, GameTerrain.ceiling);
        out += "}";
    }
    // Timings change from run to run, so they appear only when asked for, and a line that carries
    // them differs between runs even for equal states. %.3f prints microseconds to three decimals.
    if (extras.updateUs >= 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, ",\"update_us\":%.3f", extras.updateUs);
        out += buf;
    }
    if (extras.frameUs >= 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, ",\"frame_us\":%.3f", extras.frameUs);
        out += buf;
    }
    // Last, so a reader that wants the mouse alone finds it at the end of every line.
    const Vec2 mouse = MousePosAgo(0);
    out += ",";
    Key(out, "mouse");
    out += "[";
    PutFloat(out, mouse.x);
    out += ",";
    PutFloat(out, mouse.y);
    out += ",";
    // The buttons are packed as a bit mask: left is 1 and right is 2, so both held is 3. Age 0 is
    // the sample pushed for this tick.
    PutInt(out, (MouseButtonAgo(MOUSE_LEFT, 0) ? 1 : 0) | (MouseButtonAgo(MOUSE_RIGHT, 0) ? 2 : 0));
    out += "]}";
    return out;
}
