// pause_draw.cpp -- what a paused level shows over its last frame: the picture dimmed and "PAUSE".
#include "frontend/frontend.h"
#include "gfx/text.h"
#include "shell/render.h"
#include "shell/video.h"

void DrawPauseOverlay() {
    BindTexture(0);
    RenderBlend(1);
    RenderColor(0, 0, 0, 0.5f);
    RenderRect(0, 0, kScreenWidth, kScreenHeight);
    // Size 32 with its top half a line above the middle: centred both ways.
    SetTextSize(32);
    DrawShadowText(2, u"PAUSE", kScreenWidth / 2.0f, kScreenHeight / 2.0f - 16, 1, 1, 1);
    RenderBlend(0);
}
