// render.h -- the thin render-state helpers through which all drawing above the shell and gfx goes.
#pragma once
#include "shell/vec2.h"

// Angles are radians, turned into degrees with 3.14159 (not a precise pi).
void RenderClear(float r, float g, float b);
void RenderColor(float r, float g, float b, float a);
void RenderVertex(float x, float y, float z);
void RenderTexCoord(float s, float t);
// A filled triangle strip at z = 0.
void RenderRect(float x, float y, float w, float h);
// 0: off; 1: source alpha, one minus source alpha; 2: source alpha, one (additive).
void RenderBlend(int mode);
void RenderDepthTest(bool on);
void RenderDepthWrite(bool on);
void RenderRotateX(float angle);
void RenderRotateY(float angle);
void RenderRotateZ(float angle);
void RenderRotate(float angle, float ax, float ay, float az);
void RenderScale(float s);
void RenderScale(float sx, float sy, float sz);
void RenderTranslate(float x, float y, float z);
// Name 0 turns texturing off; any other name turns it on and binds it. Callers
// pass the result of LoadTexture (gfx/texture.h).
void BindTexture(unsigned name);

// The kinds of primitive a run of vertices between RenderBegin and RenderEnd makes.
enum class RenderShape { Lines, LineStrip, TriangleStrip, TriangleFan };
void RenderBegin(RenderShape shape);
void RenderEnd();
// Saves and restores the model-view transform.
void RenderPushMatrix();
void RenderPopMatrix();
// A textured quadrilateral as one triangle strip at depth z: corners top-left,
// top-right, bottom-left, bottom-right, with texture corners (0,0), (1,0), (0,1), (1,1).
void RenderTexturedQuad(const Vec2 (&corners)[4], float z);

// The picture of the frame drawn so far, kept in a texture to be shown again
// pixel for pixel (a paused game shows its last frame). One at a time.
void CaptureScreen();
// Whether the capture still fits: the picture's size unchanged, its texture
// alive in the current GL context.
bool ScreenCaptureValid();
// Covers the logical screen with the capture (nothing without one).
void DrawScreenCapture();
void ReleaseScreenCapture();
