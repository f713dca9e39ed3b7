// fill_effects.h -- fills the four effect pools to their slot counts, for the busiest-scene benchmarks.
#pragma once
#include "actors/effects.h"

inline void FillEffects() {
    for (int i = 0; i < 100; ++i) {
        spawnBurst(Vec2{0.3f, -0.2f}, 1, Vec2{60, 30}, smokePool, 1.0f, 0.5f);
        spawnBurst(Vec2{-0.3f, -0.2f}, 1, Vec2{60, 30}, firePool, 1.0f, 0.5f);
    }
    for (int i = 0; i < 10; ++i) spawnShine(Vec2{60, 30}, Vec2{1, 0}, 1.0f);
    for (int i = 0; i < 30; ++i) spawnPopText(u"ドオォン", Vec2{60, 30}, 1.0f, 0.5f, 0.5f, 0.5f);
}
