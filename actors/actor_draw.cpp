// actor_draw.cpp -- how the cat, its shots and the puppet enemies are drawn in the world transform.
#include "actors/actor.h"
#include "actors/player.h"
#include "actors/puppet_enemy.h"
#include "actors/shot.h"
#include "gfx/texture.h"
#include "shell/render.h"
#include "world/assets.h"

// With depth writes off but the test on, nearer geometry hides the quad while the quad hides
// nothing drawn later. Corners go in point order 0–3.
void drawBodyQuad(const SoftBody& body, float depth) {
    RenderDepthWrite(false);
    RenderDepthTest(true);
    const auto& p = body.points;
    RenderTexturedQuad({{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}, {p[3].x, p[3].y}}, depth);
}

// The texture is rebound before each quad because drawBodyQuad leaves binding to its caller. All
// three bodies share z = -1 and draw in this order.
void PlayerCat::draw() {
    RenderColor(1, 1, 1, 1);
    RenderBlend(1);
    BindTexture(LoadTexture(kPictureCannon));
    drawBodyQuad(mainCannon, -1.0f);
    BindTexture(LoadTexture(kPictureCat));
    drawBodyQuad(cat, -1.0f);
    BindTexture(LoadTexture(kPictureCannon));
    drawBodyQuad(rapidCannon, -1.0f);
}

void Shot::draw() {
    RenderColor(1, 1, 1, 1);
    RenderBlend(1);
    BindTexture(LoadTexture(kPictureShot));
    RenderDepthWrite(false);
    RenderDepthTest(true);
    const float s = shotSize;
    // A square of half-side shotSize centred on (x, y), drawn at z = -2.
    RenderTexturedQuad({{x - s, y - s}, {x + s, y - s}, {x - s, y + s}, {x + s, y + s}}, -2.0f);
}

void PuppetEnemy::draw() { drawPuppet(puppet, depth, opacity); }
