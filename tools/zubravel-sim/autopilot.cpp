// autopilot.cpp -- the simulator's scripted player: shoots the nearest enemy, rides the recoil toward the exit.
#include "autopilot.h"

#include "actors/actor.h"
#include "shell/input.h"
#include "shell/vec2.h"
#include "stage/stage.h"
#include "stage/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// What the pilot knows of the cat and its shots; these mirror the game's own tuning.
constexpr float kGravity = 0.005f;     // a shot's fall per tick, per tick
constexpr float kShotDrag = 0.985f;    // a slow shot keeps this much speed per tick
constexpr float kMainSpeed = 0.8f;     // a heavy shot leaves the cannon this fast
constexpr float kRapidSpeed = 0.65f;   // a light shot's mean speed
constexpr int kMainReload = 52;        // ticks from one heavy shot until the next is sure
constexpr int kFlightTicks = 70;       // how far ahead a shot's path is followed
constexpr float kEngageRange = 16.0f;  // enemies nearer than this are shot at
constexpr float kCloseRange = 7.0f;    // so near that the heavy cannon joins in
constexpr float kHitSlack = 0.6f;      // a path passing this near the aim point counts as a hit

constexpr uint32_t kLeft = 1u << MOUSE_LEFT;
constexpr uint32_t kRight = 1u << MOUSE_RIGHT;

// The cannons fire along the cursor's offset from the window's centre measured in
// window fractions (x over 640, y over 480), wherever the camera leans. So the
// cursor for world direction d is the centre plus d stretched by the window size.
AutopilotMouse MouseFor(Vec2 d, uint32_t buttons) {
    AutopilotMouse m;
    m.buttons = buttons;
    const float span = std::max(std::fabs(d.x), std::fabs(d.y));
    if (span <= 0.0f) return m;
    const float k = 0.4f / span;
    m.x = 320.0f + 640.0f * k * d.x;
    m.y = 240.0f + 480.0f * k * d.y;
    return m;
}

bool Open(const Terrain& t, Vec2 p) {
    const int c = ColumnOf(p.x);
    if (c < 0 || c >= static_cast<int>(t.floor.size()) || c >= static_cast<int>(t.ceiling.size())) return false;
    return p.y <= t.floor[static_cast<size_t>(c)] && p.y >= t.ceiling[static_cast<size_t>(c)];
}

struct Flight {
    float miss = 1e9f;  // nearest approach to the aim point
    Vec2 nearest;       // the path's point there
    bool clear = false; // the path reaches that point without meeting the rock
};

// Follows a shot fired from `from` along unit `dir` at `speed`, as the game moves it:
// gravity first, then drag.
Flight Fly(Vec2 from, Vec2 dir, float speed, Vec2 goal, const Terrain& t) {
    Flight f;
    Vec2 p = from, v = dir * speed;
    bool blocked = false;
    for (int i = 0; i < kFlightTicks; ++i) {
        v.y += kGravity;
        v = v * kShotDrag;
        p += v;
        if (!Open(t, p)) blocked = true;
        const float miss = Length(goal - p);
        if (miss < f.miss) {
            f.miss = miss;
            f.nearest = p;
            f.clear = !blocked;
        }
        if (blocked) break;
    }
    return f;
}

// The direction that drops a shot onto `goal`: aim off by the path's miss a few times.
Vec2 AimAt(Vec2 from, Vec2 goal, float speed, const Terrain& t, bool& hits) {
    Vec2 aimPoint = goal;
    Vec2 dir = Normalize(goal - from);
    hits = false;
    for (int i = 0; i < 6; ++i) {
        dir = Normalize(aimPoint - from);
        const Flight f = Fly(from, dir, speed, goal, t);
        if (f.miss < kHitSlack) {
            hits = f.clear;
            return dir;
        }
        aimPoint += goal - f.nearest;
    }
    return dir;
}

struct Target {
    int index = -1;
    Vec2 point;
    float distance = 1e9f;
};

// The nearest enemy, by the nearest of its soft circles (the ones a shot hurts);
// an enemy with no soft circle is aimed at by its circles or its centre.
Target NearestEnemy(Vec2 from) {
    Target best;
    for (size_t i = 0; i < stage.actors.size(); ++i) {
        const Actor& a = *stage.actors[i];
        if (!(a.kind & SIDE_ENEMY)) continue;
        Vec2 point{a.centerX, a.centerY};
        float distance = Length(point - from);
        bool soft = false;
        for (const HitCircle& c : a.circles) {
            const Vec2 p{c.x, c.y};
            const float d = Length(p - from);
            if ((c.hard == 0 && (!soft || d < distance)) || (!soft && d < distance)) {
                soft = soft || c.hard == 0;
                point = p;
                distance = d;
            }
        }
        if (distance < best.distance) {
            best.index = static_cast<int>(i);
            best.point = point;
            best.distance = distance;
        }
    }
    return best;
}

// The push that carries the cat toward goal x: mostly along the tunnel, lifted off
// the floor and kept off the roof.
Vec2 TravelPush(Vec2 at, float goalX, const Terrain& t) {
    const float dir = goalX >= at.x ? 1.0f : -1.0f;
    const int c = std::clamp(ColumnOf(at.x), 0, static_cast<int>(t.floor.size()) - 1);
    const float floorY = t.floor[static_cast<size_t>(c)];
    const float roofY = t.ceiling[static_cast<size_t>(c)];
    // Height in the tunnel, 0 on the floor and 1 at the roof.
    const float open = std::max(floorY - roofY, 1.0f);
    const float height = std::clamp((floorY - at.y) / open, 0.0f, 1.0f);
    // Rise ahead: how much higher the floor stands a few columns on.
    const int ahead = std::clamp(c + static_cast<int>(dir * 8.0f), 0, static_cast<int>(t.floor.size()) - 1);
    const float rise = floorY - t.floor[static_cast<size_t>(ahead)];
    float lift = 0.6f - 0.9f * height + 0.08f * rise;
    lift = std::clamp(lift, -0.5f, 1.2f);
    return Normalize(Vec2{dir, -lift});
}

}  // namespace

AutopilotMouse AutopilotStep(Autopilot& pilot) {
    AutopilotMouse none;
    if (stage.level != pilot.level || stage.area_index != pilot.area) {
        // A new area brings a new cat with both cannons loaded.
        pilot.level = stage.level;
        pilot.area = stage.area_index;
        pilot.mainWait = 0;
        pilot.target = -1;
    }
    if (pilot.mainWait > 0) --pilot.mainWait;

    if (stage.state != Playing) {
        // The level is over: click through its closing lines, one click every two ticks.
        pilot.leftDown = !pilot.leftDown;
        none.buttons = pilot.leftDown ? kLeft : 0;
        return none;
    }
    if (!stage.player || GameTerrain.floor.empty()) {
        pilot.leftDown = false;
        return none;
    }

    const Terrain& t = GameTerrain;
    const Vec2 cat{stage.player->centerX, stage.player->centerY};
    const float exitX = static_cast<float>(TerrainSegments(t) - 3) + 1.0f;

    const Target enemy = NearestEnemy(cat);
    pilot.target = enemy.index;

    Vec2 dir;
    uint32_t buttons = 0;
    bool heavy = false;
    bool engaged = false;
    if (enemy.index >= 0 && enemy.distance < kEngageRange) {
        bool hits = false;
        const float speed = enemy.distance < kCloseRange ? kMainSpeed : kRapidSpeed;
        dir = AimAt(cat, enemy.point, speed, t, hits);
        if (hits) {
            engaged = true;
            buttons |= kRight;
            heavy = enemy.distance < kCloseRange;
        }
    }
    if (!engaged) {
        // Nothing to shoot: fire away from where the cat should go. An area that
        // opens only when it is empty sends the cat after the nearest enemy.
        float goalX = exitX;
        if (stage.area_type == 1 && enemy.index >= 0) goalX = enemy.point.x;
        dir = TravelPush(cat, goalX, t) * -1.0f;
        buttons |= kRight;
        heavy = true;
    }

    // The heavy cannon fires on a press after a release, once it has reloaded.
    bool press = false;
    if (heavy && pilot.mainWait == 0 && !pilot.leftDown) {
        press = true;
        pilot.mainWait = kMainReload;
    }
    pilot.leftDown = press;
    if (press) buttons |= kLeft;
    return MouseFor(dir, buttons);
}
