// draw.cpp -- the in-game frame: the world around the player, the minimap, the aiming mark and the HUD.
#include "actors/actor.h"
#include "actors/effects.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "shell/input.h"
#include "shell/render.h"
#include "stage/message.h"
#include "stage/stage.h"
#include "world/assets.h"
#include "world/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Animation values of the HUD; they carry over between areas and levels.
static float cam_yaw = 0.0f;          // camera lean about the vertical axis, radians
static float cam_pitch = 0.0f;        // camera lean about the horizontal axis, radians
static float aim_spin = 0.0f;         // aiming mark rotation, kept in [0, 6.283]
static float time_text_size = 24.0f;  // pulses between 20 and 32 in the last 20 seconds
// Added to time_text_size each frame while under 20 seconds are left; its sign flips once the size
// leaves 20...32, so the size overshoots by at most one step and then turns back.
static float time_text_step = 0.2f;

// An X of two segments at z = 0.
static void DrawCross(float x, float y, float a) {
    // Lines pairs its vertices into separate segments: the first pair is one diagonal, the second
    // the other, each reaching a from the centre on both axes.
    RenderBegin(RenderShape::Lines);
    RenderVertex(x - a, y - a, 0);
    RenderVertex(x + a, y + a, 0);
    RenderVertex(x - a, y + a, 0);
    RenderVertex(x + a, y - a, 0);
    RenderEnd();
}

// The same exit rule UpdateStage tests at the right end, without the position; any other type
// never counts as leavable, so no exit glow shows.
static bool AreaCanBeLeft() {
    if (stage.area_type == 0) return true;
    return stage.area_type == 1 && CountEnemies() == 0;
}

static void DrawWorld(Vec2 mouse) {
    RenderPushMatrix();
    RenderTranslate(320, 240, 0);
    // a and b are the mouse's offset from the screen centre scaled to about -1...1 (1/320 and
    // 1/240); a * |a| keeps the sign but squares the size, so a mouse at x = 640 leans the yaw
    // towards 0.25 rad, and one at x = 480 only towards 0.0625.
    float a = (mouse.x - 320) * 0.003125f;
    float b = (mouse.y - 240) * 0.004166667f;
    // Each frame keeps 90 % of the old lean: the camera follows the mouse with a lag.
    cam_yaw = 0.9f * cam_yaw + 0.1f * 0.25f * a * std::fabs(a);
    cam_pitch = 0.9f * cam_pitch + 0.1f * 0.25f * b * std::fabs(b);
    RenderRotateX(-cam_pitch);
    RenderRotateY(cam_yaw);
    RenderScale(stage.zoom);
    RenderRotateZ(stage.roll);
    // Applied last, this translation acts first on world points: the player's centre lands at the
    // screen centre before zoom, roll and lean.
    if (stage.player) RenderTranslate(-stage.player->centerX, -stage.player->centerY, 0);

    DrawTerrain();
    for (size_t i = 0; i < stage.actors.size(); ++i) stage.actors[i]->draw();
    // The player is also one of stage.actors, so it is drawn twice; the second pass puts it on
    // top.
    if (stage.player) stage.player->draw();  // the cat over everything else
    DrawEffects();
    if (AreaCanBeLeft()) DrawExitGlow();
    RenderPopMatrix();
}

static void DrawMinimap() {
    RenderPushMatrix();
    // Depth writes and tests are off, so the map and the HUD drawn after it always cover the 3D
    // world.
    RenderDepthWrite(false);
    RenderDepthTest(false);
    BindTexture(0);
    RenderBlend(1);
    RenderBegin(RenderShape::TriangleStrip);
    RenderColor(0, 0, 0, 0.3f);
    RenderVertex(0, 0, 0);
    RenderVertex(640, 0, 0);
    RenderColor(0, 0, 0, 0);
    RenderVertex(0, 64, 0);
    RenderVertex(640, 64, 0);
    RenderEnd();

    const Terrain& t = GameTerrain;
    int W = TerrainSegments();
    // Column i lands at 320 - W + 2i: with W = 200 the terrain spans x 120...520.
    RenderTranslate(320.0f - W, 0, 0);  // centred, two pixels per column
    RenderScale(2);
    RenderBlend(2);
    RenderColor(0.5f, 0.5f, 0.5f, 1);
    for (const std::vector<float>* line : {&t.floor, &t.ceiling}) {
        RenderBegin(RenderShape::LineStrip);
        // Every second column is drawn, and the size check keeps a floor or ceiling shorter than W
        // from being read past its end.
        for (int i = 0; i < W && static_cast<size_t>(i) < line->size(); i += 2)
            RenderVertex(static_cast<float>(i), (*line)[i], 0);
        RenderEnd();
    }
    if (stage.player) {
        RenderColor(0.7f, 0.7f, 0, 1);
        DrawCross(stage.player->centerX, stage.player->centerY, 1);
    }
    for (const auto& actor : stage.actors) {
        if (actor->kind & SIDE_ENEMY) {
            RenderColor(0.4f, 0, 0, 1);
        } else if (actor->kind & SIDE_PLAYER) {
            RenderColor(0.7f, 0.7f, 0, 1);
            DrawCross(actor->centerX, actor->centerY, 0.5f);
            continue;
        } else {
            RenderColor(0.1f, 0, 0, 1);
        }
        // Each hit circle is marked by a cross four times its radius, so small parts still show on
        // the map.
        for (const HitCircle& c : actor->circles) DrawCross(c.x, c.y, 4 * c.radius);
    }
    RenderPopMatrix();
}

static void DrawAimingMark(Vec2 mouse) {
    RenderDepthWrite(false);
    RenderDepthTest(false);
    aim_spin += 0.02f;
    if (aim_spin > 6.283f) aim_spin -= 6.283f;
    float dx = mouse.x - 320, dy = 240 - mouse.y;
    if (dx == 0 && dy == 0) dy = 1;  // mouse at the centre: any direction will do
    float len = std::sqrt(dx * dx + dy * dy);
    dx /= len;
    dy /= len;
    float px = 32 * dy, py = 32 * dx;  // across the line from the centre to the mouse
    // Rim corners 32 pixels either side of the mouse, across the centre line, leaning 24 units in
    // and out of depth; the fifth repeats the first to close the fan.
    const float rim[5][3] = {{mouse.x + px, mouse.y + py, 24},
                             {mouse.x + px, mouse.y + py, -24},
                             {mouse.x - px, mouse.y - py, -24},
                             {mouse.x - px, mouse.y - py, 24},
                             {mouse.x + px, mouse.y + py, 24}};
    const float turns[5] = {0, 1.57075f, 3.1415f, 4.71225f, 0};
    BindTexture(LoadTexture(kPictureTarget));
    RenderBlend(2);
    for (int pass = 0; pass < 2; ++pass) {
        // Two fans turning opposite ways.
        if (pass == 0)
            RenderColor(1, 1, 0.25f, 0.5f);
        else
            RenderColor(0.25f, 0.25f, 1, 0.5f);
        RenderBegin(RenderShape::TriangleFan);
        RenderTexCoord(0.5f, 0.5f);
        RenderVertex(mouse.x, mouse.y, 0);
        for (int i = 0; i < 5; ++i) {
            // Only the texture coordinates turn, a quarter turn apart per corner; the quad itself
            // stays put.
            float t = pass == 0 ? aim_spin + turns[i] : turns[i] - aim_spin;
            RenderTexCoord((std::cos(t) + 1) / 2, (std::sin(t) + 1) / 2);
            RenderVertex(rim[i][0], rim[i][1], rim[i][2]);
        }
        RenderEnd();
    }
}

static void DrawLifeAndTime() {
    BindTexture(0);
    RenderBlend(1);
    float life = stage.player ? stage.player->life : 0.0f;
    // The green part ends at L: life 1 fills it to 608, life 0.5 stops at 320, and a negative life
    // leaves only red.
    float L = 32 + 576 * std::max(life, 0.0f);
    RenderBegin(RenderShape::TriangleStrip);
    RenderColor(0, 1, 0, 1);
    RenderVertex(32, 410, 0);
    RenderVertex(32, 412, 0);
    RenderVertex(L, 410, 0);
    RenderVertex(L, 412, 0);
    RenderColor(1, 0, 0, 1);
    RenderVertex(L, 410, 0);
    RenderVertex(L, 412, 0);
    RenderVertex(608, 410, 0);
    RenderVertex(608, 412, 0);
    RenderEnd();

    SetTextSize(20);
    RenderColor(0, 0, 0, 1);
    DrawTextAt(u"LIFE FORCE", 46, 392, 0, 0);
    RenderColor(1, 0, 0, 1);
    // Black first, then red two pixels further on, so the black shows as a shadow.
    DrawTextAt(u"LIFE FORCE", 48, 394, 0, 0);

    // Integer division truncates: 19 999 ms left shows 19 and starts the red pulse.
    int secondsLeft = (StageTimeLimitMs() - stage.elapsed_ms) / 1000;
    if (secondsLeft >= 20) {
        time_text_size = 24;
        RenderColor(1, 1, 1, 1);
    } else {
        time_text_size += time_text_step;
        if (time_text_size < 20 || time_text_size > 32) time_text_step = -time_text_step;
        RenderColor(1, 0, 0, 1);
    }
    char text[32];
    std::snprintf(text, sizeof text, "TIME:%d", secondsLeft);
    SetTextSize(time_text_size);
    // The snprintf text is plain ASCII, so widening each byte gives the same UTF-16 text.
    DrawTextAt(std::u16string(text, text + std::strlen(text)), 16, 4, 0, 0);
}

static void DrawEndOverlay() {
    bool over = stage.state == GameOver;
    // Overlay opacity follows the closing zoom: 0 up to zoom 100, 0.667 at the cap of 300 that
    // StepEndSequence keeps.
    float o = std::max(0.0f, (stage.zoom - 100) * 0.0033333334f);
    BindTexture(0);
    if (over) {
        RenderBlend(1);
        RenderColor(0, 0, 0, o);
    } else {
        RenderBlend(2);
        RenderColor(1, 1, 1, o);
    }
    RenderRect(0, 0, 640, 480);
    RenderBlend(1);
    SetTextSize(26);
    DrawShadowText(2, over ? u"GAME OVER" : u"COMPLETE!", 320, 240, 1, 0, 0);
    // Drawn again over the overlay so the closing lines stay readable.
    DrawMessageWindow();
}

void DrawStage() {
    Vec2 mouse = MousePosAgo(0);
    DrawWorld(mouse);
    DrawMinimap();
    RenderPushMatrix();
    RenderTranslate(0, stage.shake * 30, 0);  // the HUD shakes, the world and the map do not
    DrawAimingMark(mouse);
    DrawMessageWindow();
    DrawLifeAndTime();
    // The Done states get no overlay; by then the frame function leaves the stage.
    if (stage.state == GameOver || stage.state == Complete) DrawEndOverlay();
    RenderPopMatrix();
}
