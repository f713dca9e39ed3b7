// render.cpp -- one-line wrappers over OpenGL through which every drawing goes.
#include "shell/render.h"

#include <GL/gl.h>

namespace {
// The game's own rounding of pi; angles drawn elsewhere use the same constant.
constexpr float kPi = 3.14159f;
float Degrees(float radians) { return radians / kPi * 180.0f; }
}  // namespace

void RenderClear(float r, float g, float b) {
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderColor(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void RenderVertex(float x, float y, float z) { glVertex3f(x, y, z); }
void RenderTexCoord(float s, float t) { glTexCoord2f(s, t); }

void RenderRect(float x, float y, float w, float h) {
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(x, y, 0);
    glVertex3f(x + w, y, 0);
    glVertex3f(x, y + h, 0);
    glVertex3f(x + w, y + h, 0);
    glEnd();
}

void RenderBlend(int mode) {
    switch (mode) {
        case 1:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case 2:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        default:
            glDisable(GL_BLEND);
            break;
    }
}

void RenderDepthTest(bool on) { on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); }
void RenderDepthWrite(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }
void RenderRotateX(float angle) { glRotatef(Degrees(angle), 1, 0, 0); }
void RenderRotateY(float angle) { glRotatef(Degrees(angle), 0, 1, 0); }
void RenderRotateZ(float angle) { glRotatef(Degrees(angle), 0, 0, 1); }
void RenderRotate(float angle, float ax, float ay, float az) { glRotatef(Degrees(angle), ax, ay, az); }
void RenderScale(float s) { glScalef(s, s, s); }
void RenderScale(float sx, float sy, float sz) { glScalef(sx, sy, sz); }
void RenderTranslate(float x, float y, float z) { glTranslatef(x, y, z); }

void BindTexture(unsigned name) {
    if (name == 0) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
}

void RenderBegin(RenderShape shape) {
    switch (shape) {
        case RenderShape::Lines:
            glBegin(GL_LINES);
            break;
        case RenderShape::LineStrip:
            glBegin(GL_LINE_STRIP);
            break;
        case RenderShape::TriangleStrip:
            glBegin(GL_TRIANGLE_STRIP);
            break;
        case RenderShape::TriangleFan:
            glBegin(GL_TRIANGLE_FAN);
            break;
    }
}

void RenderEnd() { glEnd(); }

void RenderPushMatrix() { glPushMatrix(); }
void RenderPopMatrix() { glPopMatrix(); }

void RenderTexturedQuad(const Vec2 (&corners)[4], float z) {
    static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(kUv[i][0], kUv[i][1]);
        glVertex3f(corners[i].x, corners[i].y, z);
    }
    glEnd();
}
