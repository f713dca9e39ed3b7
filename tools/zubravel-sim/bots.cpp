// bots.cpp -- the simulator's players of human skill: the autopilot's choices, made late, roughly and by hand.
#include "bots.h"

#include "actors/actor.h"
#include "shell/input.h"
#include "stage/stage.h"
#include "world/terrain.h"

#include <algorithm>
#include <cmath>

using namespace pilot;

namespace {

constexpr uint32_t kLeft = 1u << MOUSE_LEFT;
constexpr uint32_t kRight = 1u << MOUSE_RIGHT;

constexpr int kClickTicks = 4;                          // a click holds the button this long (80 ms), as a finger does
constexpr float kTravelReach = 120.0f;                  // the cursor's distance from the centre when firing to travel
constexpr float kMinReach = 80.0f, kMaxReach = 200.0f;  // ...and when pointing at an enemy on screen
constexpr float kSeenX = 300.0f, kSeenY = 220.0f;       // pixels off the centre an enemy is seen within
constexpr float kSwitch = 2.0f;                         // an aim point that jumps this far in a tick is another enemy
constexpr double kPi = 3.14159265358979323846;

// The stage as the bot sees it after a tick; the velocity is against the view before,
// within one area.
BotView Look(const BotView* before) {
    BotView v;
    v.state = stage.state;
    v.level = stage.level;
    v.area = stage.area_index;
    v.areaType = stage.area_type;
    if (stage.zoom > 0.0f) v.zoom = stage.zoom;
    if (stage.player && std::isfinite(stage.player->centerX) && std::isfinite(stage.player->centerY)) {
        v.haveCat = true;
        v.cat = Vec2{stage.player->centerX, stage.player->centerY};
        if (before && before->haveCat && before->level == v.level && before->area == v.area)
            v.catVelocity = v.cat - before->cat;
    }
    for (const auto& owned : stage.actors) {
        const Actor& a = *owned;
        if (!(a.kind & SIDE_ENEMY) || !std::isfinite(a.centerX) || !std::isfinite(a.centerY)) continue;
        v.enemies.push_back(Vec2{a.centerX, a.centerY});
    }
    const Vec2 cat = v.cat;
    std::stable_sort(v.enemies.begin(), v.enemies.end(),
                     [cat](Vec2 a, Vec2 b) { return Length(a - cat) < Length(b - cat); });
    return v;
}

// The cursor that fires along world direction d from pixels `reach` off the window's
// centre. The cannons read the offset in window fractions (x over 640, y over 480).
Vec2 CursorFor(Vec2 d, float reach) {
    const Vec2 px{640.0f * d.x, 480.0f * d.y};
    const float len = Length(px);
    if (!(len > 0.0f)) return Vec2{320.0f, 240.0f};
    return Vec2{320.0f, 240.0f} + px * (reach / len);
}

Vec2 Rotate(Vec2 v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return Vec2{c * v.x - s * v.y, s * v.x + c * v.y};
}

// What the bot means to do from one view: where to point, and which cannons it wants.
struct Intent {
    Vec2 aim;  // world direction
    float reach = kTravelReach;
    bool engaged = false;  // at an enemy
    Vec2 target;
    bool rapid = false, heavy = false;
};

Intent Decide(const Bot& bot, const BotView& v, const Terrain& t) {
    Intent in;
    const bool mustClear = v.areaType == 1;  // every enemy is a target, however far
    const bool mainReady = bot.mainWait == 0;
    for (size_t i = 0; i < v.enemies.size() && i < static_cast<size_t>(kCandidates); ++i) {
        const Vec2 e = v.enemies[i];
        const float d = Length(e - v.cat);
        if (!mustClear && (d >= kEngageRange || (e.x > v.cat.x && d >= kAheadRange))) break;
        // Nor does it shoot at what the window does not show; the camera keeps the cat at its centre.
        if (std::fabs(e.x - v.cat.x) * v.zoom > kSeenX || std::fabs(e.y - v.cat.y) * v.zoom > kSeenY) continue;
        // Someone playing shoots at what they can see: the line to the enemy's edge is open.
        if (d > 1.0f && !AutopilotSees(v.cat, e - Normalize(e - v.cat), t)) continue;
        in.engaged = true;
        in.target = e;
        in.aim = e - v.cat;
        in.reach = std::clamp(d * v.zoom, kMinReach, kMaxReach);
        in.rapid = bot.skill.rapidCannon;
        in.heavy = mainReady && (!bot.skill.rapidCannon || mustClear || d < kCloseRange);
        return in;
    }
    // Nothing to shoot from here: fire away from where the cat should go.
    Vec2 push;
    bool hurry = true;
    if (mustClear && !v.enemies.empty()) {
        push = AutopilotHuntPush(v.cat, v.enemies.front(), t);
        hurry = v.catVelocity.x * push.x + v.catVelocity.y * push.y < kCruise;
    } else {
        push = AutopilotTravelPush(v.cat, t);
    }
    in.aim = push * -1.0f;
    in.rapid = hurry && bot.skill.rapidCannon;
    in.heavy = hurry && mainReady;
    return in;
}

}  // namespace

uint64_t BotRandom::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double BotRandom::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double BotRandom::normal() {
    const double u = 1.0 - uniform();  // (0, 1]: the logarithm stays finite
    const double v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * v);
}

AutopilotMouse BotStep(Bot& bot) {
    const BotSkill& skill = bot.skill;
    BotView now = Look(bot.seen.empty() ? nullptr : &bot.seen.back());
    // A new area is a new scene: the bot needs its reaction time before it acts in it.
    if (!bot.seen.empty() && (bot.seen.back().level != now.level || bot.seen.back().area != now.area)) bot.seen.clear();
    bot.seen.push_back(std::move(now));
    while (bot.seen.size() > static_cast<size_t>(skill.lagTicks) + 1) bot.seen.pop_front();

    ++bot.sinceEdge;
    ++bot.aimAge;
    if (bot.mainWait > 0) --bot.mainWait;
    AutopilotMouse& m = bot.mouse;
    // A press as the game counts it: 50 ticks hold at most pressesPerSecond of them.
    const int gap = (50 + skill.pressesPerSecond - 1) / skill.pressesPerSecond;
    auto press = [&](uint32_t button) {
        if ((m.buttons & button) || bot.sinceEdge < gap) return false;
        m.buttons |= button;
        bot.sinceEdge = 0;
        if (button == kLeft) bot.leftHeld = 0;
        return true;
    };
    if ((m.buttons & kLeft) && ++bot.leftHeld >= kClickTicks) m.buttons &= ~kLeft;

    if (bot.seen.size() <= static_cast<size_t>(skill.lagTicks)) {
        m.buttons &= ~kRight;  // not seen long enough to act: hands still
        return m;
    }
    const BotView& v = bot.seen.front();
    if (v.state != Playing) {
        // The level is over: click through its closing lines at the bot's pace.
        m.buttons &= ~kRight;
        press(kLeft);
        return m;
    }
    const Terrain& t = GameTerrain;
    if (!v.haveCat || t.floor.empty() || t.ceiling.empty()) {
        m.buttons &= ~kRight;
        return m;
    }

    const Intent in = Decide(bot, v, t);
    // A fresh error comes with every new aim: another enemy, a switch between shooting and
    // travelling, a heavy shot, and each correction, once per reaction time.
    const bool newAim = in.engaged != bot.engaged || (in.engaged && Length(in.target - bot.target) > kSwitch) ||
                        bot.aimAge >= skill.lagTicks;
    if (newAim) {
        bot.aimError = static_cast<float>(bot.random.normal() * skill.aimErrorDeg * kPi / 180.0);
        bot.aimAge = 0;
    }
    bot.engaged = in.engaged;
    bot.target = in.target;

    // The hand moves the cursor toward the aim, no faster than mouseStep.
    const Vec2 goal = CursorFor(Rotate(Normalize(in.aim), bot.aimError), in.reach);
    const Vec2 at{m.x, m.y};
    const Vec2 to = goal - at;
    const float far = Length(to);
    // A hair short of the limit, so float rounding never carries a step past it.
    const float step = skill.mouseStep - 0.001f;
    const bool settled = far <= step;
    const Vec2 next = settled ? goal : at + to * (step / far);
    m.x = next.x;
    m.y = next.y;

    // The heavy shot waits until the cursor is on its mark; the rapid cannon sprays as it moves.
    if (in.heavy && settled && press(kLeft)) {
        bot.mainWait = kMainReload;
        bot.aimAge = skill.lagTicks;  // the next tick aims afresh
    }
    if (in.rapid)
        press(kRight);
    else
        m.buttons &= ~kRight;
    return m;
}
