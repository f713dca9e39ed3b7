// effects.cpp -- spawning and stepping of the smoke, fire, spark and word pools.
#include "actors/effects.h"
#include "audio/audio.h"
#include "world/assets.h"
#include "world/terrain.h"

ParticlePool smokePool;
ParticlePool firePool;
ShinePool shinePool;
PopTextPool popTextPool;

ParticlePool::ParticlePool() {
    // Bodies are built here once; spawning rebuilds them in place without allocating.
    for (ParticleSlot& slot : slots) buildBody(slot.body, 0.0f, 0.0f, 0.0f, 0.0f);
}

namespace {

// Takes the first inactive slot in array order; when all 100 are active, the particle is dropped
// with no draws. Half-size h lies in [0.1·size, 1.5·size); size 1 gives 0.1 to 1.5.
void spawnParticle(ParticlePool& pool, Vec2 p, Vec2 velocity, float size) {
    for (ParticleSlot& slot : pool.slots) {
        if (slot.active) continue;
        const float h = 0.1f * size + 1.4f * size * random01();
        buildBody(slot.body, h, h, 0.0f, 0.0f);
        // moveBody must come first: it places the body without velocity, then pushBody gives it
        // `velocity` as x − oldX.
        moveBody(slot.body, p);
        pushBody(slot.body, velocity);
        // Spin lies in [-0.1, 0.1), and drift below lies in [-2, 2).
        slot.spin = 0.2f * random01() - 0.1f;
        slot.active = true;
        random01();  // drawn for the alpha, which always starts at 4
        slot.alpha = 4.0f;
        slot.red = 0.9f + 0.09f * random01();
        slot.green = 0.8f + 0.1f * random01();
        slot.blue = 0.7f + 0.1f * random01();
        slot.depth = -1.0f;
        slot.drift = 4.0f * random01() - 2.0f;
        return;
    }
}

}  // namespace

void spawnBurst(Vec2 v, int n, Vec2 p, ParticlePool& pool, float spread, float size) {
    // u runs along v and q across it. a = r1·spread tilts u toward q or -q, chosen by r2. With
    // spread 1 and r1 = 0.5, the blend lies halfway, 45° off v after normalising.
    const Vec2 u = Normalize(v);
    const Vec2 q = Normalize(Vec2{-v.y, v.x});
    const float half = Length(v) * 0.5f;
    for (int i = 0; i < n; ++i) {
        const float r1 = random01();
        const float r2 = random01();
        const float r3 = random01();
        const float a = r1 * spread;
        const Vec2 side = r2 < 0.5f ? q : q * -1.0f;
        const Vec2 w = Normalize(u * (1.0f - a) + side * a);
        // The speed is r3·|v|/2, so three draws happen per particle even when no slot is free.
        spawnParticle(pool, p, w * (r3 * half), size);
    }
}

void spawnPopText(const char16_t* text, Vec2 p, float size, float red, float green, float blue) {
    for (PopTextSlot& slot : popTextPool.slots) {
        if (slot.active) continue;
        // Only the pointer is stored, and the first free slot of 30 takes it.
        slot = PopTextSlot{text, p.x, p.y, size, red, green, blue, 1.0f, true};
        return;
    }
}

void spawnShine(Vec2 p, Vec2 d, float size) {
    PlaySound(kSoundClash);
    for (ShineSlot& slot : shinePool.slots) {
        if (slot.active) continue;
        // The spark's step length is a tenth of its size.
        const Vec2 dir = Normalize(d) * (size * 0.1f);
        slot = ShineSlot{p.x, p.y, dir.x, dir.y, size, 1.0f, true};
        return;
    }
}

void stepParticles(ParticlePool& pool) {
    for (ParticleSlot& slot : pool.slots) {
        if (!slot.active) continue;
        // Each tick adds a random downward push of up to 0.01, since y grows downward.
        pushBody(slot.body, Vec2{0.0f, 0.01f * random01()});
        spinBody(slot.body, slot.spin);
        stepWithTerrain(slot.body, GameTerrain, 1.0f);
        // Alpha starts at 4 and loses 0.1 per tick, so the slot lives about 41 ticks.
        slot.alpha -= 0.1f;
        // Depth takes the previous drift, which then shrinks by a tenth, so smoke depth settles
        // toward 0.
        slot.depth = slot.drift;
        slot.drift *= 0.9f;
        if (slot.alpha < 0.0f) slot.active = false;
    }
}

void stepShines() {
    for (ShineSlot& slot : shinePool.slots) {
        if (!slot.active) continue;
        // Starting from alpha 1, a spark lasts about 11 ticks while its size grows by half each
        // tick.
        slot.dx *= 1.2f;
        slot.dy *= 1.2f;
        slot.alpha -= 0.1f;
        slot.size *= 1.5f;
        if (slot.alpha < 0.0f) slot.active = false;
    }
}

void stepPopTexts() {
    for (PopTextSlot& slot : popTextPool.slots) {
        if (!slot.active) continue;
        const float r1 = random01();
        const float r2 = random01();
        // Each axis wobbles by up to ±5% of size; the word grows 2.5% per tick and fades over
        // about 41 ticks.
        slot.x += slot.size * (-0.05f + 0.1f * r1);
        slot.y += slot.size * (-0.05f + 0.1f * r2);
        slot.size *= 1.025f;
        slot.alpha -= 0.025f;
        if (slot.alpha < 0.0f) slot.active = false;
    }
}

void StepEffects() {
    stepParticles(smokePool);
    stepParticles(firePool);
    stepShines();
    stepPopTexts();
}

void ClearEffects() {
    // Only the flags are cleared; stale slot contents are overwritten at the next spawn.
    for (ParticleSlot& slot : smokePool.slots) slot.active = false;
    for (ParticleSlot& slot : firePool.slots) slot.active = false;
    for (ShineSlot& slot : shinePool.slots) slot.active = false;
    for (PopTextSlot& slot : popTextPool.slots) slot.active = false;
}
