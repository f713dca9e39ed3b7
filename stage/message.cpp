// message.cpp -- the stage's message queue: timed area lines, actors' remarks and the window that shows them.
#include "stage/message.h"

#include "actors/actor.h"
#include "datatree/datatree.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "platform/text.h"
#include "shell/render.h"
#include "stage/stage.h"

#include <GL/gl.h>

// Longest text the conversion buffer takes, in UTF-16 code units.
constexpr size_t MESSAGE_MAX_UNITS = 512;

void QueueMessage(std::string_view cp932) {
    // The text is a C string to the conversion: a zero byte ends it, as it ends a drawn text.
    cp932 = cp932.substr(0, cp932.find('\0'));
    if (cp932.empty()) return;
    std::u16string wide = Cp932ToUtf16(cp932);
    if (wide.empty() || wide.size() > MESSAGE_MAX_UNITS) return;
    stage.messages.push_back(std::move(wide));
}

void QueueMessage(std::u16string text) { stage.messages.push_back(std::move(text)); }

void ClearMessages() { stage.messages.clear(); }

void TimedMessages() {
    if (!stage.area_tree) return;
    int t = stage.area_ms;
    int kPrev = (t - STAGE_TICK_MS) / 1000;
    int kNow = t / 1000;
    if (kPrev == kNow || kPrev < 0) return;
    DataValue*& lines = memberOf(stage.area_tree, "messages");
    if (static_cast<unsigned>(kPrev) >= lines->size()) return;
    QueueMessage(lines->at(static_cast<unsigned>(kPrev))->text());
}

void MessageCountdown() {
    if (stage.message_ms < 0 && !stage.messages.empty()) {
        stage.messages.pop_front();
        stage.message_ms = MESSAGE_SHOW_MS;
    }
    if (stage.messages.empty()) stage.message_ms = MESSAGE_SHOW_MS;
}

// One textured quad for the face, given as a triangle strip.
static void DrawFace() {
    bool troubled = stage.state != Playing || (stage.player && stage.player->life < 0.25f);
    RenderBindTexture(LoadTexture(troubled ? "data\\zeda_face3.png" : "data\\zeda_face.png"));
    RenderColor(1, 1, 1, 1);
    glBegin(GL_TRIANGLE_STRIP);
    RenderTexCoord(0, 0);
    RenderVertex(0, 416, 0);
    RenderTexCoord(1, 0);
    RenderVertex(64, 416, 0);
    RenderTexCoord(0, 1);
    RenderVertex(0, 480, 0);
    RenderTexCoord(1, 1);
    RenderVertex(64, 480, 0);
    glEnd();
}

// The frame in three slices: fixed ends, stretched middle.
static void DrawFrame() {
    RenderBlend(2);
    RenderBindTexture(LoadTexture("data\\mes.png"));
    RenderColor(1, 1, 1, 0.5f);
    static const float xs[4] = {64, 84, 580, 635};
    static const float us[4] = {0, 0.2f, 0.9f, 1};
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 4; ++i) {
        RenderTexCoord(us[i], 0);
        RenderVertex(xs[i], 416, 0);
        RenderTexCoord(us[i], 1);
        RenderVertex(xs[i], 480, 0);
    }
    glEnd();
}

void DrawMessageWindow() {
    RenderBlend(1);
    DrawFace();
    DrawFrame();
    RenderColor(1, 1, 1, 1);
    SetTextSize(21);
    RenderBlend(1);
    if (stage.messages.empty()) return;
    SetTextSize(32);
    RenderColor(0, 0, 0, 1);
    DrawTextAt(stage.messages.front(), 90, 434, 0, 0);
}
