// effects.h -- the four fixed pools of short-lived effects: smoke, fire, sparks and floating words.
#pragma once
#include <array>
#include "actors/actor.h"
#include "shell/vec2.h"

// A soft-body puff of smoke or fire.
struct ParticleSlot {
    SoftBody body;
    float red = 0, green = 0, blue = 0;
    float alpha = 0;   // starts at 4, drawn clamped to 1
    float spin = 0;    // spinBody amount per tick
    float depth = -1;  // z smoke draws at
    float drift = 0;   // next depth
    bool active = false;
};

struct ParticlePool {
    std::array<ParticleSlot, 100> slots;
    ParticlePool();  // every body's vectors are made here and reused
};

// A spark flash where two hard circles clash.
struct ShineSlot {
    float x = 0, y = 0, dx = 0, dy = 0, size = 0, alpha = 0;
    bool active = false;
};

struct ShinePool {
    std::array<ShineSlot, 10> slots;
};

// A floating sound word; the text is a constant string, not owned.
struct PopTextSlot {
    const char16_t* text = nullptr;
    float x = 0, y = 0, size = 0;
    float red = 0, green = 0, blue = 0, alpha = 0;
    bool active = false;
};

struct PopTextPool {
    std::array<PopTextSlot, 30> slots;
};

extern ParticlePool smokePool;
extern ParticlePool firePool;
extern ShinePool shinePool;
extern PopTextPool popTextPool;

// n particles from p along v, fanned sideways by up to `spread`, speeds in [0, |v|/2).
// Three draws per particle plus seven for each one that finds a free slot.
void spawnBurst(Vec2 v, int n, Vec2 p, ParticlePool& pool, float spread, float size);
// One floating word (no draws); dropped when the pool is full.
void spawnPopText(const char16_t* text, Vec2 p, float size, float red, float green, float blue);
// One spark flash along d; its sound plays even when the pool is full.
void spawnShine(Vec2 p, Vec2 d, float size);

// One tick of each pool; StepEffects runs smoke, fire, shine, texts in that order.
void stepParticles(ParticlePool& pool);
void stepShines();
void stepPopTexts();
void StepEffects();
// Switches every slot of the four pools off (area change).
void ClearEffects();

// Drawing in the world transform (GL); DrawEffects draws smoke, fire, shine, texts.
void drawSmoke();
void drawFire();
void drawShines();
void drawPopTexts();
void DrawEffects();
