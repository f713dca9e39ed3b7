// terrain_draw.cpp -- the tunnel drawn as textured ground and roof strips with lit front faces, and the exit glow.
#include <vector>
#include "gfx/texture.h"
#include "shell/render.h"
#include "world/terrain.h"

namespace {

// u of the front faces' skirt texture, by column modulo 5.
constexpr float SKIRT_U[5] = {0.0f, 0.25f, 0.75f, 1.0f, 0.5f};

void Vertex(float r, float g, float b, float u, float v, float x, float y, float z) {
    RenderColor(r, g, b, 1.0f);
    RenderTexCoord(u, v);
    RenderVertex(x, y, z);
}

float Shade(const TerrainLine& line) { return line.b * line.b; }

// Ground or roof surface: a strip from the back (z = -4) to the front edge.
void DrawSurface(const std::vector<float>& height, const std::vector<float>& wear,
                 const std::vector<TerrainLine>& lines, float shadeScale, bool frontFirst) {
    RenderBegin(RenderShape::TriangleStrip);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float e = shadeScale * Shade(lines[i]);
        const float s = (i % 2 == 0) ? 0.25f : 0.0f;
        const float u = 0.75f * wear[i] + s;
        const float x = static_cast<float>(i);
        if (frontFirst) {
            Vertex(e, e, e, u, 0.5f, x, height[i], 0.0f);
            Vertex(e, e, e, u, 0.0f, x, height[i], -4.0f);
        } else {
            Vertex(e, e, e, u, 0.0f, x, height[i], -4.0f);
            Vertex(e, e, e, u, 0.5f, x, height[i], 0.0f);
        }
    }
    RenderEnd();
}

// Front face at z = 0: lit along the surface edge, fading to black `reach` rows
// into the rock (sign: +1 down for the floor, -1 up for the roof), with tapering
// margins beyond both ends.
void DrawFrontFace(const std::vector<float>& height, const std::vector<TerrainLine>& lines, float sign) {
    const int n = static_cast<int>(height.size());
    RenderBegin(RenderShape::TriangleStrip);
    float f = 5.0f;
    const float e0 = Shade(lines.front());
    for (int q = 0; q >= -5; --q) {
        const float u = SKIRT_U[(q + 5) % 5];
        Vertex(e0, e0, e0, u, 0.5f, static_cast<float>(q), height[0], 0.0f);
        Vertex(0, 0, 0, u, 1.0f, static_cast<float>(q), height[0] + sign * f, 0.0f);
        f *= 0.6f;
    }
    for (int i = 0; i <= n - 2; ++i) {
        const float e = Shade(lines[static_cast<size_t>(i)]);
        const float u = SKIRT_U[i % 5];
        Vertex(e, e, e, u, 0.5f, static_cast<float>(i), height[static_cast<size_t>(i)], 0.0f);
        Vertex(0, 0, 0, u, 1.0f, static_cast<float>(i), height[static_cast<size_t>(i)] + sign * 5.0f, 0.0f);
    }
    f = 5.0f;
    const float eLast = Shade(lines.back());
    const float last = height[static_cast<size_t>(n - 1)];
    for (int i = n - 1; i <= n + 3; ++i) {
        const float u = SKIRT_U[i % 5];
        Vertex(eLast, eLast, eLast, u, 0.5f, static_cast<float>(i), last, 0.0f);
        Vertex(0, 0, 0, u, 1.0f, static_cast<float>(i), last + sign * f, 0.0f);
        f *= 0.6f;
    }
    RenderEnd();
}

}  // namespace

void DrawTerrain(const Terrain& t) {
    if (t.floor_lines.empty()) return;
    RenderDepthWrite(true);
    RenderDepthTest(true);
    RenderBlend(0);
    BindTexture(LoadTexture("data\\ground.png"));
    DrawSurface(t.floor, t.floor_wear, t.floor_lines, 1.0f, false);
    DrawFrontFace(t.floor, t.floor_lines, 1.0f);
    DrawSurface(t.ceiling, t.ceiling_wear, t.ceiling_lines, 0.75f, true);
    DrawFrontFace(t.ceiling, t.ceiling_lines, -1.0f);
    BindTexture(0);
}

void DrawExitGlow(const Terrain& t) {
    const size_t n = t.floor.size();
    if (n < static_cast<size_t>(kTerrainMinColumns)) return;
    RenderBlend(2);
    BindTexture(0);
    RenderDepthWrite(false);
    RenderDepthTest(true);
    const float x0 = static_cast<float>(n - 11), x1 = static_cast<float>(n - 2);
    RenderBegin(RenderShape::TriangleStrip);
    RenderColor(1, 1, 1, 0);
    RenderVertex(x0, t.ceiling[n - 11] - 4.0f, -0.1f);
    RenderColor(1, 1, 1, 1);
    RenderVertex(x1, t.ceiling[n - 2] - 4.0f, -0.1f);
    RenderColor(1, 1, 1, 0);
    RenderVertex(x0, t.floor[n - 11] + 4.0f, -0.1f);
    RenderColor(1, 1, 1, 1);
    RenderVertex(x1, t.floor[n - 2] + 4.0f, -0.1f);
    RenderEnd();
}
