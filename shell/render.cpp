// render.cpp -- one-line wrappers over OpenGL through which every drawing goes.
#include "shell/render.h"

#include "shell/video.h"

#include <GL/gl.h>

namespace {
// The game's own rounding of pi; angles drawn elsewhere use the same constant.
constexpr float kPi = 3.14159f;
float Degrees(float radians) { return radians / kPi * 180.0f; }

struct ScreenCapture {
    GLuint texture = 0;
    PixelRect picture;               // where it was taken
    int context = 0;                 // VideoContextSerial then
    int textureW = 0, textureH = 0;  // powers of two, as OpenGL 1.1 wants
};
ScreenCapture g_capture;

int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}
}  // namespace

void RenderClear(float r, float g, float b) {
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClearColor(r, g, b, 1.0f);
    // The whole window, bars too (the frame's end paints them black again):
    // llvmpipe clears a whole buffer at once, but draws a scissored clear
    // pixel by pixel, which cost some 5 ms a frame with bars at 1920x1080.
    const bool clipped = glIsEnabled(GL_SCISSOR_TEST);
    if (clipped) glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (clipped) glEnable(GL_SCISSOR_TEST);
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

void CaptureScreen() {
    ReleaseScreenCapture();
    const PixelRect p = PictureRect();
    if (p.w <= 0 || p.h <= 0) return;
    ScreenCapture& c = g_capture;
    c.picture = p;
    c.context = VideoContextSerial();
    c.textureW = PowerOfTwoAtLeast(p.w);
    c.textureH = PowerOfTwoAtLeast(p.h);
    glGenTextures(1, &c.texture);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    // One texel per pixel when drawn back over the same picture: no filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, c.textureW, c.textureH, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // GL counts rows from the bottom of the window.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewport[0], viewport[1], p.w, p.h);
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool ScreenCaptureValid() {
    const PixelRect p = PictureRect();
    const ScreenCapture& c = g_capture;
    return c.texture && c.context == VideoContextSerial() && c.picture.w == p.w && c.picture.h == p.h;
}

void DrawScreenCapture() {
    const ScreenCapture& c = g_capture;
    if (!c.texture) return;
    const float s = static_cast<float>(c.picture.w) / static_cast<float>(c.textureW);
    const float t = static_cast<float>(c.picture.h) / static_cast<float>(c.textureH);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    // The texture's first row is the picture's bottom.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, t);
    glVertex3f(0, 0, 0);
    glTexCoord2f(s, t);
    glVertex3f(kScreenWidth, 0, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, kScreenHeight, 0);
    glTexCoord2f(s, 0);
    glVertex3f(kScreenWidth, kScreenHeight, 0);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void ReleaseScreenCapture() {
    // A name from a context that is gone may belong to someone else now.
    if (g_capture.texture && g_capture.context == VideoContextSerial()) glDeleteTextures(1, &g_capture.texture);
    g_capture = ScreenCapture{};
}
