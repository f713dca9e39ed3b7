// autopilot.cpp -- the simulator's scripted player: shoots the nearest enemy it can hurt, rides the recoil to the exit.
#include "autopilot.h"

#include "actors/actor.h"
#include "shell/input.h"
#include "stage/stage.h"
#include "world/terrain.h"

#include <algorithm>
#include <cmath>

using namespace pilot;

namespace {

// What the pilot knows of the cannons and their shots; these mirror the game's own tuning.
struct Weapon {
    float speed;   // muzzle speed, columns per tick
    float radius;  // the shot's circle
};
constexpr Weapon kMain{0.8f, 0.25f};
constexpr Weapon kRapid{0.65f, 0.1f};  // its speed varies from 0.6 to 0.7
constexpr float kGravity = 0.005f;     // a shot's fall per tick, per tick
constexpr float kShotDrag = 0.985f;    // a slow shot keeps this much speed per tick
constexpr int kFlightTicks = 60;       // how far ahead a shot's path is followed

constexpr float kHuntSide = 5.0f;  // a hunted enemy is approached to this distance, level with it

constexpr uint32_t kLeft = 1u << MOUSE_LEFT;
constexpr uint32_t kRight = 1u << MOUSE_RIGHT;

// The cannons fire along the cursor's offset from the window's centre measured in
// window fractions (x over 640, y over 480), wherever the camera leans or zooms. So
// the cursor for world direction d is the centre plus d stretched by the window size.
// Its distance from the centre does not matter to the shot; kept small, it leans the
// camera only a little, so rendered runs look as a player's would.
AutopilotMouse MouseFor(Vec2 d, uint32_t buttons) {
    AutopilotMouse m;
    m.buttons = buttons;
    const float span = std::max(std::fabs(d.x), std::fabs(d.y));
    if (!(span > 0.0f)) return m;
    const float k = 0.2f / span;
    m.x = 320.0f + 640.0f * k * d.x;
    m.y = 240.0f + 480.0f * k * d.y;
    return m;
}

// True while a circle of radius r at p keeps clear of floor and roof, as the contact pass tests it.
bool Clear(const Terrain& t, Vec2 p, float r) {
    const int c = ColumnOf(p.x);
    if (c < 0 || c >= TerrainSegments(t)) return false;
    const TerrainLine f = FloorLine(c, t), g = CeilingLine(c, t);
    return f.a * p.x + f.b * p.y - f.d - r >= 0.0f && g.a * p.x + g.b * p.y - g.d - r >= 0.0f;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

struct Enemy {
    const Actor* actor = nullptr;
    Vec2 centre, velocity;
    Vec2 point;          // its nearest soft circle (or nearest circle, or centre)
    float distance = 0;  // from the cat to point
};

// Ticks until a shot fired along dir first meets a soft circle of the enemy (which
// moves on at its velocity); -1 when rock or a hard circle stops it first.
int HitTick(Vec2 from, Vec2 dir, Weapon w, const Enemy& e, const Terrain& t) {
    Vec2 p = from, v = dir * w.speed;
    for (int i = 1; i <= kFlightTicks; ++i) {
        v.y += kGravity;
        v = v * kShotDrag;
        p += v;
        if (!Clear(t, p, w.radius)) return -1;
        const Vec2 shift = e.velocity * static_cast<float>(i);
        bool soft = false, hard = false;
        for (const HitCircle& c : e.actor->circles) {
            const Vec2 d = p - (Vec2{c.x, c.y} + shift);
            const float reach = c.radius + w.radius;
            if (d.x * d.x + d.y * d.y >= reach * reach) continue;
            soft = soft || c.hard == 0;
            hard = hard || c.hard == 1;
        }
        // Within one tick the game lets a shot reach every circle it overlaps, so a soft
        // one counts even beside a hard one.
        if (soft) return i;
        if (hard) return -1;
    }
    return -1;
}

// The direction of the quickest hit on the enemy with this weapon: shots lobbed at
// each soft circle and a fan around the straight line are followed, the earliest
// hit wins. False when nothing gets through.
bool FindAim(Vec2 from, Weapon w, const Enemy& e, const Terrain& t, Vec2& best) {
    int bestTick = kFlightTicks + 1;
    auto consider = [&](Vec2 dir) {
        const int tick = HitTick(from, dir, w, e, t);
        if (tick >= 0 && tick < bestTick) {
            bestTick = tick;
            best = dir;
        }
    };
    for (const HitCircle& c : e.actor->circles) {
        if (c.hard != 0) continue;
        // Aim above the circle by the shot's drop over the time it takes to get there.
        const Vec2 goal = Vec2{c.x, c.y};
        const float ticks = Length(goal - from) / (w.speed * 0.85f);
        const Vec2 lead = e.velocity * ticks;
        const float drop = 0.5f * kGravity * ticks * ticks;
        consider(Normalize(goal + lead - Vec2{0.0f, drop} - from));
    }
    const Vec2 straight = Normalize(e.point - from);
    const float base = std::atan2(straight.y, straight.x);
    for (int k = -12; k <= 12; ++k) {
        const float a = base + 0.05f * static_cast<float>(k);
        consider(Vec2{std::cos(a), std::sin(a)});
    }
    return bestTick <= kFlightTicks;
}

// The enemies, nearest first, with the velocity each shows against last tick's centres.
std::vector<Enemy> Enemies(Vec2 cat, const std::vector<Vec2>& before) {
    std::vector<Enemy> out;
    for (const auto& owned : stage.actors) {
        const Actor& a = *owned;
        if (!(a.kind & SIDE_ENEMY)) continue;
        Enemy e;
        e.actor = &a;
        e.centre = Vec2{a.centerX, a.centerY};
        if (!Finite(e.centre)) continue;
        e.point = e.centre;
        e.distance = Length(e.point - cat);
        bool soft = false;
        for (const HitCircle& c : a.circles) {
            const Vec2 p{c.x, c.y};
            const float d = Length(p - cat);
            const bool better = c.hard == 0 ? (!soft || d < e.distance) : (!soft && d < e.distance);
            if (!better) continue;
            soft = soft || c.hard == 0;
            e.point = p;
            e.distance = d;
        }
        // The same enemy last tick is the centre nearest to this one, if near enough.
        float nearest = 1.0f;
        for (const Vec2& b : before) {
            const float d = Length(b - e.centre);
            if (d < nearest) {
                nearest = d;
                e.velocity = e.centre - b;
            }
        }
        out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const Enemy& a, const Enemy& b) { return a.distance < b.distance; });
    return out;
}

// Floor and roof of the column under x.
void Span(const Terrain& t, float x, float& roof, float& floor) {
    const int last = static_cast<int>(std::min(t.floor.size(), t.ceiling.size())) - 1;
    const int c = std::clamp(ColumnOf(x), 0, last);
    roof = t.ceiling[static_cast<size_t>(c)];
    floor = t.floor[static_cast<size_t>(c)];
}

// The push that carries the cat toward goal x: mostly along the tunnel, lifted off
// the floor, kept off the roof, raised for a floor that climbs ahead.
Vec2 TravelPush(Vec2 at, float goalX, const Terrain& t) {
    const float dir = goalX >= at.x ? 1.0f : -1.0f;
    float roof, floor;
    Span(t, at.x, roof, floor);
    const float open = std::max(floor - roof, 1.0f);
    const float height = std::clamp((floor - at.y) / open, 0.0f, 1.0f);  // 0 on the floor, 1 at the roof
    float roofAhead, floorAhead;
    Span(t, at.x + 8.0f * dir, roofAhead, floorAhead);
    const float rise = floor - floorAhead;
    const float lift = std::clamp(0.6f - 0.9f * height + 0.08f * rise, -0.5f, 1.2f);
    return Normalize(Vec2{dir, -lift});
}

// The push that carries the cat toward a spot beside a hunted enemy, level with it,
// leaning up against gravity.
Vec2 HuntPush(Vec2 at, const Enemy& e, const Terrain& t) {
    const float side = at.x < e.point.x ? -1.0f : 1.0f;
    Vec2 spot{e.point.x + side * kHuntSide, e.point.y};
    float roof, floor;
    Span(t, spot.x, roof, floor);
    spot.y = std::clamp(spot.y, roof + 1.5f, std::max(roof + 1.5f, floor - 1.0f));
    Vec2 to = spot - at;
    if (Length(to) < 1.0f) to = Vec2{0.0f, -1.0f};  // there: just hold up
    return Normalize(Normalize(to) + Vec2{0.0f, -0.35f});
}

}  // namespace

AutopilotMouse AutopilotStep(Autopilot& pilot) {
    AutopilotMouse none;
    if (stage.level != pilot.level || stage.area_index != pilot.area) {
        // A new area brings a new cat with both cannons loaded.
        pilot.level = stage.level;
        pilot.area = stage.area_index;
        pilot.mainWait = 0;
        pilot.haveCat = false;
        pilot.enemies.clear();
    }
    if (pilot.mainWait > 0) --pilot.mainWait;

    if (stage.state != Playing) {
        // The level is over: click through its closing lines, one click every two ticks.
        pilot.leftDown = !pilot.leftDown;
        none.buttons = pilot.leftDown ? kLeft : 0;
        return none;
    }
    const Terrain& t = GameTerrain;
    if (!stage.player || t.floor.empty() || t.ceiling.empty()) {
        pilot.leftDown = false;
        return none;
    }

    const Vec2 cat{stage.player->centerX, stage.player->centerY};
    const Vec2 catVelocity = pilot.haveCat ? cat - pilot.cat : Vec2{};
    pilot.cat = cat;
    pilot.haveCat = true;
    const std::vector<Enemy> enemies = Enemies(cat, pilot.enemies);
    pilot.enemies.clear();
    for (const Enemy& e : enemies) pilot.enemies.push_back(e.centre);

    // An area that opens only when it is empty makes every enemy a target, however far.
    const bool mustClear = stage.area_type == 1;
    const bool mainReady = pilot.mainWait == 0 && !pilot.leftDown;

    Vec2 dir;
    uint32_t buttons = 0;
    bool press = false;
    bool engaged = false;
    for (size_t i = 0; i < enemies.size() && i < static_cast<size_t>(kCandidates) && !engaged; ++i) {
        const Enemy& e = enemies[i];
        if (!mustClear && (e.distance >= kEngageRange || (e.point.x > cat.x && e.distance >= kAheadRange))) break;
        const bool heavy = mainReady && (mustClear || e.distance < kCloseRange);
        if (heavy && FindAim(cat, kMain, e, t, dir)) {
            engaged = press = true;
        } else if (FindAim(cat, kRapid, e, t, dir)) {
            engaged = true;
        }
        if (engaged) buttons |= kRight;
    }
    if (!engaged) {
        // Nothing to hit from here: fire away from where the cat should go.
        Vec2 push;
        bool hurry = true;
        if (mustClear && !enemies.empty()) {
            push = HuntPush(cat, enemies.front(), t);
            hurry = catVelocity.x * push.x + catVelocity.y * push.y < kCruise;
        } else {
            push = TravelPush(cat, static_cast<float>(TerrainSegments(t) - 2), t);
        }
        dir = push * -1.0f;
        if (hurry) {
            buttons |= kRight;
            press = mainReady;
        }
    }

    // The heavy cannon fires on a press after a release, once it has reloaded.
    if (press) {
        buttons |= kLeft;
        pilot.mainWait = kMainReload;
    }
    pilot.leftDown = press;
    return MouseFor(dir, buttons);
}

Vec2 AutopilotTravelPush(Vec2 at, const Terrain& t) {
    return TravelPush(at, static_cast<float>(TerrainSegments(t) - 2), t);
}

Vec2 AutopilotHuntPush(Vec2 at, Vec2 enemyPoint, const Terrain& t) {
    Enemy e;
    e.point = enemyPoint;
    return HuntPush(at, e, t);
}

bool AutopilotSees(Vec2 a, Vec2 b, const Terrain& t) {
    const Vec2 d = b - a;
    const int steps = static_cast<int>(Length(d) / 0.5f) + 1;
    for (int i = 1; i <= steps; ++i)
        if (!Clear(t, a + d * (static_cast<float>(i) / static_cast<float>(steps)), 0.0f)) return false;
    return true;
}
