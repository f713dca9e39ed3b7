// message_draw.cpp -- the message window: the speaker's face, the frame and the front line of the queue.
#include "actors/actor.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "shell/render.h"
#include "stage/message.h"
#include "stage/stage.h"
#include "world/assets.h"

// One textured quad for the face, given as a triangle strip.
static void DrawFace() {
    bool troubled = stage.state != Playing || (stage.player && stage.player->life < 0.25f);
    BindTexture(LoadTexture(troubled ? kPictureFaceTroubled : kPictureFace));
    RenderColor(1, 1, 1, 1);
    RenderTexturedQuad({{0, 416}, {64, 416}, {0, 480}, {64, 480}}, 0);
}

// The frame in three slices: fixed ends, stretched middle.
static void DrawFrame() {
    RenderBlend(2);
    BindTexture(LoadTexture(kPictureMessageFrame));
    RenderColor(1, 1, 1, 0.5f);
    static const float xs[4] = {64, 84, 580, kMessageFrameRight};
    static const float us[4] = {0, 0.2f, 0.9f, 1};
    RenderBegin(RenderShape::TriangleStrip);
    for (int i = 0; i < 4; ++i) {
        RenderTexCoord(us[i], 0);
        RenderVertex(xs[i], 416, 0);
        RenderTexCoord(us[i], 1);
        RenderVertex(xs[i], 480, 0);
    }
    RenderEnd();
}

void DrawMessageWindow() {
    RenderBlend(1);
    DrawFace();
    DrawFrame();
    RenderColor(1, 1, 1, 1);
    SetTextSize(21);
    RenderBlend(1);
    if (stage.messages.empty()) return;
    SetTextSize(kMessageTextSize);
    RenderColor(0, 0, 0, 1);
    DrawTextAt(stage.messages.front(), kMessageTextLeft, 434, 0, 0);
}
