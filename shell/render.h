// render.h -- the thin render-state helpers through which every Part draws.
#pragma once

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
// Name 0 turns texturing off; any other name turns it on and binds it.
void RenderBindTexture(unsigned name);
