// vec2.h -- the two-dimensional float vector shared by the simulation and drawing.
#pragma once
#include <cmath>

struct Vec2 {
    float x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline Vec2& operator+=(Vec2& a, Vec2 b) {
    a.x += b.x;
    a.y += b.y;
    return a;
}
inline Vec2& operator-=(Vec2& a, Vec2 b) {
    a.x -= b.x;
    a.y -= b.y;
    return a;
}
inline Vec2& operator*=(Vec2& a, float s) {
    a.x *= s;
    a.y *= s;
    return a;
}
inline float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// A zero vector stays zero rather than turning into NaNs.
inline Vec2 Normalize(Vec2 v) {
    float len = Length(v);
    return len > 0 ? Vec2{v.x / len, v.y / len} : v;
}
