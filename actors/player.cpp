// player.cpp -- the cat: tumbling under gravity, aiming and firing both cannons, taking hits.
#include "actors/player.h"
#include "actors/effects.h"
#include "actors/factory.h"
#include "actors/shot.h"
#include "audio/audio.h"
#include "shell/input.h"
#include "world/assets.h"
#include "world/terrain.h"
#include "world/words.h"
#include "world/world.h"

namespace {

Vec2 Pivot(const SoftBody& body) { return Vec2{body.points[4].x, body.points[4].y}; }

// The cannons hang on the cat by their pivots.
void PinPivot(SoftBody& cannon, Vec2 at) {
    cannon.points[4].x = at.x;
    cannon.points[4].y = at.y;
}

// A cannon ready to fire turns toward the aim; one reloading swings freely.
void StepCannon(SoftBody& cannon, bool ready, Vec2 aim) {
    // A reloading cannon only steps, with 1.0. A ready one steps with 0.8, then corners 0 and 2
    // shift back by aim and corners 1 and 3 forward by it, 0.1 each since aim has length 0.1, and
    // relaxAll then pulls it back into shape.
    if (!ready) {
        stepFree(cannon, 1.0f);
        return;
    }
    stepFree(cannon, 0.8f);
    cannon.points[0].x -= aim.x;
    cannon.points[0].y -= aim.y;
    cannon.points[2].x -= aim.x;
    cannon.points[2].y -= aim.y;
    cannon.points[1].x += aim.x;
    cannon.points[1].y += aim.y;
    cannon.points[3].x += aim.x;
    cannon.points[3].y += aim.y;
    relaxAll(cannon);
}

void Fire(Vec2 from, Vec2 velocity, float size) {
    // The result is ignored: if no level takes the shot, EnterLevel has already deleted it.
    EnterLevel(new Shot, {.kind = SIDE_PLAYER, .mask = SIDE_ENEMY, .size = size, .at = from, .push = velocity});
}

}  // namespace

PlayerCat::PlayerCat() { circles.push_back(HitCircle{cat.points[4].x, cat.points[4].y, 0.5f, 0.0f, 0.0f, 0}); }

void PlayerCat::update() {
    // Uprighting: top corners lift, bottom corners sink.
    cat.points[0].y -= 0.004f;
    cat.points[1].y -= 0.004f;
    cat.points[2].y += 0.004f;
    cat.points[3].y += 0.004f;
    relaxAll(cat);

    const BodyPoint& pivot = cat.points[4];
    const float speed = Length(Vec2{pivot.x - pivot.oldX, pivot.y - pivot.oldY});
    // A pivot moving 0.4 or more per tick steps with factor 0.8 instead of 0.99.
    stepWithTerrain(cat, GameTerrain, speed < 0.4f ? 0.99f : 0.8f);

    // Eight rounds of pinning and relaxing give the cannons' other points repeated passes to
    // settle around the cat's pivot.
    for (int i = 0; i < 8; ++i) {
        PinPivot(mainCannon, Pivot(cat));
        relaxAll(mainCannon);
        PinPivot(rapidCannon, Pivot(cat));
        relaxAll(rapidCannon);
    }

    // At 0.02 per tick, a main cooldown of 1.0 stays non-negative for about 50 ticks, and the
    // rapid cooldown of 0.06 for about 3. While idle the values keep falling.
    mainCooldown -= 0.02f;
    rapidCooldown -= 0.02f;
    overheat -= 0.02f;

    // The camera keeps the cat at the screen's centre, so the cursor's offset is the aim.
    const Vec2 mouse = MousePosAgo(0);
    const Vec2 aim = Normalize(Vec2{mouse.x - 320.0f, mouse.y - 240.0f}) * 0.1f;
    StepCannon(mainCannon, mainCooldown < 0.0f, aim);
    StepCannon(rapidCannon, rapidCooldown < 0.0f, aim);

    // The shot direction takes the cursor offset as fractions of 640 by 480; at the corner
    // (640,480) it is (0.707,0.707).
    const Vec2 a = Normalize(Vec2{mouse.x / 640.0f - 0.5f, mouse.y / 480.0f - 0.5f});

    // Fires only on the press edge, down now and up a tick ago, so holding the button does not
    // refire. The recoil is 0.4 against a, and the shot travels at 0.8 along it.
    if (mainCooldown < 0.0f && MouseButtonAgo(MOUSE_LEFT, 0) && !MouseButtonAgo(MOUSE_LEFT, 1)) {
        pushBody(cat, a * -0.4f);
        twistBody(mainCannon, Vec2{0.0f, -0.025f});
        jitterBody(cat, 0.01f);
        spawnBurst(a * 0.5f, 20, Pivot(mainCannon), smokePool, 0.25f, 0.5f);
        mainCooldown = 1.0f;
        Fire(Pivot(mainCannon), a * 0.8f, 0.5f);
        spawnPopText(GameWords().mainShot, Pivot(mainCannon), 1.0f, 0.5f, 0.5f, 0.5f);
        PlaySound(kSoundMainShot);
    }

    // Fires while the button is held, about every fourth tick. Heat gains 1 per shot and loses 0.1
    // per tick, about 0.6 net per shot, so the eighth shot in a row passes 5. That shot still
    // fires, and it locks the rapid cannon for about 50 ticks.
    if (rapidCooldown < 0.0f && overheat < 0.0f && MouseButtonAgo(MOUSE_RIGHT, 0)) {
        pushBody(cat, a * -0.08f);
        jitterBody(cat, 0.01f);
        spawnBurst(a * 0.15f, 5, Pivot(mainCannon), smokePool, 0.2f, 0.2f);
        rapidCooldown = 0.06f;
        heat += 1.0f;
        if (heat > 5.0f) {
            overheat = 1.0f;
            heat = 0.0f;
            twistBody(rapidCannon, Vec2{0.0f, -0.025f});
        }
        const float shotSpeed = 0.6f + 0.1f * random01();
        Fire(Pivot(rapidCannon), a * shotSpeed, 0.2f);
        spawnPopText(GameWords().rapidShot, Pivot(rapidCannon), 0.5f, 0.5f, 0.5f, 0.5f);
        PlaySound(kSoundRapidShot);
    }

    heat -= 0.1f;
    if (heat < 0.0f) heat = 0.0f;
    if (guardTimer > 0) --guardTimer;

    centerX = cat.points[4].x;
    centerY = cat.points[4].y;
    size = 4.0f;
    refreshCircles();
}

void PlayerCat::push(Vec2 v) {
    // Gravity acts at three quarters on the cat: it floats a little.
    const Vec2 w = v * 0.75f;
    pushBody(cat, w);
    pushBody(mainCannon, w);
    pushBody(rapidCannon, w);
}

void PlayerCat::move(Vec2 v) {
    pushBody(cat, v);
    pushBody(mainCannon, v);
    pushBody(rapidCannon, v);
}

void PlayerCat::touch(int k, Actor& other, int l) {
    const HitCircle own = circles[static_cast<size_t>(k)];
    const HitCircle theirs = other.circles[static_cast<size_t>(l)];
    const Vec2 dv{theirs.vx - own.vx, theirs.vy - own.vy};
    move(dv * 0.15f);
    // dv is their circle's velocity less ours, and the cat first moves by 0.15 of it. The cat is
    // hurt only when unguarded, with its circle soft (0) and theirs hard (1). It deals a hit in
    // the reverse case, if the other is unguarded.
    if (!isGuarded() && own.hard == 0 && theirs.hard == 1) {
        other.landedHit(dv);
        takeHit(dv);
    }
    if (!other.isGuarded() && own.hard == 1 && theirs.hard == 0) {
        landedHit(dv);
        other.takeHit(dv);
    }
    // A negative life clears kind here, while isAlive always returns true.
    if (life < 0.0f) kind = 0;
}

void PlayerCat::takeHit(Vec2 v) {
    // One blow takes at most a tenth of the life bar (a non-finite blow counts as the most).
    float d = 0.1f * Length(v);
    if (!(d < 0.1f)) d = 0.1f;
    // Worked case: a blow of length 0.5 costs 0.05, with text size 0.75 and shake 0.5. Any length
    // of 1 or more costs 0.1.
    life -= d;
    // Gives 25 ticks of guard, counted down in update.
    guardTimer = 25;
    spawnPopText(GameWords().catHurt, Pivot(cat), 15.0f * d, 1.0f, 0.0f, 0.0f);
    move(v * 0.25f);
    PlaySound(kSoundCatHurt);
    WorldKickShake(10.0f * d);
}

void PlayerCat::placeAt(Vec2 p) {
    // The cannons move by the same offset as the cat, keeping their place on it.
    const Vec2 by = p - Pivot(cat);
    moveBody(cat, by);
    moveBody(mainCannon, by);
    moveBody(rapidCannon, by);
}

bool PlayerCat::isAlive() { return true; }

bool PlayerCat::isGuarded() { return guardTimer != 0; }

void PlayerCat::refreshCircles() {
    // Keeps only the first circle, the one the constructor made, and moves it to the pivot; its
    // other fields are left as they are.
    circles.resize(1);
    circles[0].x = cat.points[4].x;
    circles[0].y = cat.points[4].y;
}
