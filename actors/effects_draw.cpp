// effects_draw.cpp -- the smoke, fire, spark and word pools drawn in the world transform.
#include <string_view>
#include "actors/effects.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "shell/render.h"
#include "world/assets.h"

namespace {

// Blend mode and texture are set once per pool. Smoke uses each slot's drifting depth, fire always
// -1.
void drawParticles(const ParticlePool& pool, const char* texture, int blend, bool ownDepth) {
    RenderBlend(blend);
    BindTexture(LoadTexture(texture));
    for (const ParticleSlot& slot : pool.slots) {
        if (!slot.active) continue;
        // Alpha is clamped to 1, so a particle draws fully opaque until its alpha falls from 4
        // below 1, about 30 ticks.
        RenderColor(slot.red, slot.green, slot.blue, slot.alpha < 1.0f ? slot.alpha : 1.0f);
        drawBodyQuad(slot.body, ownDepth ? slot.depth : -1.0f);
    }
}

}  // namespace

void drawSmoke() { drawParticles(smokePool, kPictureSmoke, 1, true); }

void drawFire() { drawParticles(firePool, kPictureFire, 2, false); }

void drawShines() {
    RenderBlend(2);
    BindTexture(LoadTexture(kPictureShine));
    for (const ShineSlot& s : shinePool.slots) {
        if (!s.active) continue;
        // k = alpha·size sets the flash's width and z spread. o runs across the flash direction.
        const float k = s.alpha * s.size;
        const Vec2 o = Normalize(Vec2{-s.dy, s.dx}) * k;
        // The fan's hub is the tip (x + dx, y + dy). The four rim corners around (x, y) alternate
        // z between +k and -k, and the fan closes on the first corner.
        RenderBegin(RenderShape::TriangleFan);
        RenderColor(0.5f, 0.5f, 1.0f, s.alpha);
        RenderTexCoord(0.5f, 0.5f);
        RenderVertex(s.x + s.dx, s.y + s.dy, 0.0f);
        RenderTexCoord(0.0f, 0.0f);
        RenderVertex(s.x + o.x, s.y + o.y, k);
        RenderTexCoord(1.0f, 0.0f);
        RenderVertex(s.x + o.x, s.y + o.y, -k);
        RenderTexCoord(1.0f, 1.0f);
        RenderVertex(s.x - o.x, s.y - o.y, -k);
        RenderTexCoord(0.0f, 1.0f);
        RenderVertex(s.x - o.x, s.y - o.y, k);
        RenderTexCoord(0.0f, 0.0f);
        RenderVertex(s.x + o.x, s.y + o.y, k);
        RenderEnd();
    }
}

void drawPopTexts() {
    RenderBlend(2);
    // Depth testing is off here, so words draw over everything.
    RenderDepthTest(false);
    for (const PopTextSlot& s : popTextPool.slots) {
        if (!s.active || s.text == nullptr) continue;
        // Length counts UTF-16 code units. The word is centred by half of size·units across and
        // half a size down, shifted by one more unit on each axis.
        const float units = static_cast<float>(std::u16string_view(s.text).size());
        SetTextSize(s.size);
        RenderColor(s.red, s.green, s.blue, s.alpha);
        DrawText(2, 0, TextFont, s.text, s.x - 1.0f - 0.5f * s.size * units, s.y - 1.0f - 0.5f * s.size);
    }
}

void DrawEffects() {
    drawSmoke();
    drawFire();
    drawShines();
    drawPopTexts();
}
