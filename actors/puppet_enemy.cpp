// puppet_enemy.cpp -- the enemy base: circles that follow the puppet's bounds, contacts, hits, death and fading.
#include "actors/puppet_enemy.h"

#include "actors/effects.h"
#include "world/terrain.h"
#include "world/words.h"
#include "world/world.h"

#include <cmath>

// Builds one HitCircle for each bound point, part by part and bound by bound. circleMap gets the
// matching (part, bound) pair at the same index, and refreshCircles walks the same order, so index
// k means the same bound everywhere. A missing radius or kind becomes 0, and null file names are
// passed on as empty strings.
void PuppetEnemy::loadBody(const char* modelFile, const char* poseFile) {
    loadModel(puppet, modelFile ? modelFile : "");
    loadPose(puppet, poseFile ? poseFile : "");
    puppet.flags |= Puppet::posed;
    circles.clear();
    circleMap.clear();
    for (size_t p = 0; p < puppet.parts.size(); ++p) {
        const PuppetPart& part = puppet.parts[p];
        for (size_t b = 0; b < part.boundPoints.size(); ++b) {
            HitCircle c;
            c.x = part.boundPoints[b].x;
            c.y = part.boundPoints[b].y;
            // The radius is copied once: a later setSize scales the puppet's radii, not these.
            c.radius = b < part.boundRadii.size() ? part.boundRadii[b] : 0.0f;
            c.hard = b < part.boundKinds.size() ? part.boundKinds[b] : 0;
            circles.push_back(c);
            circleMap.push_back({static_cast<int32_t>(p), static_cast<int32_t>(b)});
        }
    }
    // Resets the root part and the behaviour cycle, so the enemy starts at phase 0 with no wait.
    puppet.rootPart = 0;
    phase = 0;
    waitTimer = 0;
}

// Does nothing without a player. Equal x counts as the player being on the left: with centerX 10
// and player.x 10, a right-facing puppet is flipped.
void PuppetEnemy::faceTarget() {
    Vec2 player;
    if (!WorldPlayerCentre(player)) return;
    bool facingRight = (puppet.flags & Puppet::facing) != 0;
    if ((centerX < player.x && !facingRight) || (centerX >= player.x && facingRight)) flipPuppet(puppet);
}

void PuppetEnemy::update() {
    // Both timers count down to 0 and stop there. hurtFlag, set to 1 by takeHit, is cleared here,
    // so the enemy is guarded only until this update.
    if (attackTimer > 0) --attackTimer;
    if (hurtFlag > 0) --hurtFlag;
    stepPuppet(puppet);
    Vec2 c = puppetCenter(puppet);
    centerX = c.x;
    centerY = c.y;
    // size is fixed at 4 for every enemy, whatever scale the puppet has.
    size = 4.0f;
    refreshCircles();
    // Cleared after the step, so only hitFloor calls made after this update can set it again.
    grounded = false;
    // A life of exactly 0 still counts as alive here, the same test takeHit uses.
    if (life < 0) {
        // Dead: the figure goes limp, falls apart and leaves the contacts.
        puppet.flags &= ~(Puppet::posed | Puppet::linked);
        kind = 0;
        attackTimer = 0;
    }
}

void PuppetEnemy::push(Vec2 v) { pushPuppet(puppet, v); }

void PuppetEnemy::move(Vec2 v) { pushPuppet(puppet, v); }

// The part behind circle k, or nullptr when the map and the puppet disagree.
static PuppetPart* PartOf(PuppetEnemy& e, int k) {
    if (k < 0 || static_cast<size_t>(k) >= e.circleMap.size()) return nullptr;
    int32_t p = e.circleMap[k].part;
    if (p < 0 || static_cast<size_t>(p) >= e.puppet.parts.size()) return nullptr;
    return &e.puppet.parts[p];
}

// A null line or an unmapped circle is ignored. Otherwise the part is pushed along the line's (a,
// b) normal by the depth, then damped with 0.1.
void PuppetEnemy::hitWall(int k, const TerrainLine* line, float depthIn) {
    PuppetPart* part = PartOf(*this, k);
    if (!part || !line) return;
    pushPart(*part, Vec2{line->a, line->b} * depthIn);
    dampPart(*part, Vec2{0.1f, 0.1f});
}

// Floor and ceiling contacts differ only in the line and in whether they ground the enemy.
static void HitTerrainLine(PuppetEnemy& e, int k, const TerrainLine& L, float depthIn) {
    PuppetPart* part = PartOf(e, k);
    if (!part) return;
    Vec2 n{L.a, L.b};
    // A posed puppet moves as a whole by 10% of the push, plus the full push on the part. For
    // example, depth 2 and normal (0, -1) give (0, -0.2) and (0, -2). A limp puppet instead gets
    // half the push on the part and moves the bound point the full depth, with the lighter 0.95
    // damping.
    if (e.puppet.flags & Puppet::posed) {
        pushPuppet(e.puppet, n * (0.1f * depthIn));
        pushPart(*part, n * depthIn);
        dampPart(*part, Vec2{0.1f, 0.1f});
    } else {
        pushPart(*part, n * (0.5f * depthIn));
        // k was already range-checked by PartOf, but the bound index still needs its own check.
        size_t b = static_cast<size_t>(e.circleMap[k].bound);
        if (b < part->boundPoints.size()) {
            part->boundPoints[b].x += n.x * depthIn;
            part->boundPoints[b].y += n.y * depthIn;
        }
        dampPart(*part, Vec2{0.95f, 0.95f});
    }
}

void PuppetEnemy::hitFloor(int k, Terrain& terrain, int column, float depthIn) {
    HitTerrainLine(*this, k, FloorLine(column, terrain), depthIn);
    // Set even when the circle had no part and nothing was pushed.
    grounded = true;
}

void PuppetEnemy::hitCeiling(int k, Terrain& terrain, int column, float depthIn) {
    HitTerrainLine(*this, k, CeilingLine(column, terrain), depthIn);
}

void PuppetEnemy::touch(int k, Actor& other, int l) {
    if (k < 0 || static_cast<size_t>(k) >= circles.size()) return;
    if (l < 0 || static_cast<size_t>(l) >= other.circles.size()) return;
    const HitCircle& own = circles[k];
    const HitCircle& theirs = other.circles[l];
    // d is the other circle's velocity minus this one's, and rB scales every response. With rB 0.5
    // and d (1, 0), a soft part is pushed (0.2, 0), and the whole puppet (0.05, 0) if posed.
    Vec2 d{theirs.vx - own.vx, theirs.vy - own.vy};
    float rB = theirs.radius;
    int32_t ownHard = own.hard;
    int32_t otherHard = theirs.hard;
    PuppetPart* part = PartOf(*this, k);
    if (ownHard != 1 && part) {
        if (puppet.flags & Puppet::posed) pushPuppet(puppet, d * (0.1f * rB));
        pushPart(*part, d * (0.4f * rB));
    }
    // Only a kind 0 / kind 1 pair deals a hit; other kinds just push. When this enemy is hit, it
    // takes only a tenth of d times rB, while the other actor receives the full d.
    if (!isGuarded() && ownHard == 0 && otherHard == 1) {
        other.landedHit(d);
        takeHit(d * (0.1f * rB));
        spawnPopText(GameWords().enemyHurt, puppetCenter(puppet), 10.0f * rB * Length(d), 1.0f, 0.1f, 0.1f);
    } else if (!other.isGuarded() && ownHard == 1 && otherHard == 0) {
        landedHit(d);
        other.takeHit(d);
    }
}

// Landing a hit has no effect on the enemy itself.
void PuppetEnemy::landedHit(Vec2) {}

void PuppetEnemy::takeHit(Vec2 v) {
    hurtFlag = 1;
    float oldLife = life;
    // Life drops by the full length of v. Knockback is capped at 0.1 * scale: with scale 10, a hit
    // of length 3 pushes with length 1, and a hit of length 0.5 pushes with v * 0.5 = 0.25.
    float L = Length(v);
    life -= L;
    float s = puppet.scale;
    if (L > 0.1f * s)
        pushPuppet(puppet, v * (0.1f * s / L));
    else
        pushPuppet(puppet, v * 0.5f);
    // Queued only on the tick life crosses from 0 or above to below 0, so later hits on a dead
    // enemy send no message.
    if (oldLife >= 0 && life < 0) WorldQueueMessage(GameWords().defeat);
}

// Works from the centre saved by the last update, not the puppet's current position.
void PuppetEnemy::placeAt(Vec2 p) { shiftPuppet(puppet, p - Vec2{centerX, centerY}); }

void PuppetEnemy::setSize(float s) { scalePuppet(puppet, s); }

// Follows opacity, not life, so a dead enemy stays alive while it fades.
bool PuppetEnemy::isAlive() { return opacity > 0; }

bool PuppetEnemy::isGuarded() { return hurtFlag != 0; }

void PuppetEnemy::refreshCircles() {
    size_t i = 0;
    for (const PuppetPart& part : puppet.parts) {
        // The i bound skips bounds beyond the circles built in loadBody. The radius is never
        // refreshed here.
        for (size_t b = 0; b < part.boundPoints.size() && i < circles.size(); ++b, ++i) {
            const VerletPoint& pt = part.boundPoints[b];
            HitCircle& c = circles[i];
            c.x = pt.x;
            c.y = pt.y;
            // Velocity comes from the Verlet pair: the current position minus the previous one.
            c.vx = pt.x - pt.oldX;
            c.vy = pt.y - pt.oldY;
            int32_t k = b < part.boundKinds.size() ? part.boundKinds[b] : 0;
            // Kind 1 bounds hurt only during an attack.
            c.hard = (k == 1 && attackTimer == 0) ? 0 : k;
        }
    }
}
