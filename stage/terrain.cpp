// terrain.cpp -- builds the tunnel from the area bitmap, relaxes pushes on floor and ceiling, draws ground and roof.
#include "stage/terrain.h"
#include <GL/gl.h>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include "actors/actor.h"
#include "gfx/image.h"
#include "gfx/texture.h"
#include "platform/files.h"
#include "shell/render.h"

// Global terrain object; the functions in this file take their Terrain by reference and never name
// it.
Terrain GameTerrain;

namespace {

// Jitter in [0, 0.5): a draw of the actors' recurrence on the terrain's own seed, scaled by 2^-32.
float TerrainJitter(Terrain& t) {
    // Each call advances t.seed once, so the jitter a column gets depends on the seed at build
    // time and on how many edges were found before it.
    t.seed = NextRandomState(t.seed);
    return static_cast<float>(t.seed) * (1.0f / 4294967296.0f);
}

// Divides a, b and d by the length of (a, b), so (a, b) becomes a unit normal and a·x + b·y = d
// still holds. Callers pass b = ±1, so the length is at least 1. Example: (1, -1, -10) becomes
// (0.707, -0.707, -7.07).
TerrainLine Normalised(float a, float b, float d) {
    const float len = std::sqrt(a * a + b * b);
    return TerrainLine{a / len, b / len, d / len};
}

// Builds one line per segment from column i to i+1 so that both end points satisfy a·x + b·y = d.
// Floor lines have b = -1 and roof lines b = +1, so with rows growing downward both normals point
// into the opening. Example: floor[3] = 10 and floor[4] = 12 give fa = 2 and d = 2·3 - 10 = -4,
// then (2, -1, -4)/√5.
void ComputeLines(Terrain& t) {
    // n columns make n - 1 segments; the guard keeps a size of 0 or 1 from wrapping the unsigned
    // subtraction.
    const size_t segments = t.floor.size() > 1 ? t.floor.size() - 1 : 0;
    t.floor_lines.resize(segments);
    t.ceiling_lines.resize(segments);
    for (size_t i = 0; i < segments; ++i) {
        const float x = static_cast<float>(i);
        const float fa = t.floor[i + 1] - t.floor[i];
        t.floor_lines[i] = Normalised(fa, -1.0f, fa * x - t.floor[i]);
        const float ca = t.ceiling[i] - t.ceiling[i + 1];
        t.ceiling_lines[i] = Normalised(ca, 1.0f, ca * x + t.ceiling[i]);
    }
}

// Tests the lowest bit of the first byte of the four-byte pixel at (column, row); the fixed step
// of 4 needs a 32-bit image.
bool IsMarked(const uint8_t* pixels, std::size_t stride, int column, int row) {
    return (pixels[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * 4] & 1) != 0;
}

}  // namespace

// Throws before touching t on a null image, too few columns or no rows. Otherwise it sizes all six
// per-column arrays to width and resets pushes and wear to 0. A column with no marked pixel keeps
// roof 0 and floor height, so it is open from top to bottom.
void BuildTerrainFromPixels(const uint8_t* pixels, int width, int height, std::size_t stride, Terrain& t) {
    if (pixels == nullptr || width < TERRAIN_MIN_COLUMNS || height < 1) throw std::runtime_error("bad read");
    const size_t n = static_cast<size_t>(width);
    const float rows = static_cast<float>(height);
    t.floor.assign(n, rows);
    t.ceiling.assign(n, 0.0f);
    t.floor_push.assign(n, 0.0f);
    t.ceiling_push.assign(n, 0.0f);
    t.floor_wear.assign(n, 0.0f);
    t.ceiling_wear.assign(n, 0.0f);

    for (int c = 0; c < width; ++c) {
        // Top-most and bottom-most marked pixels bound the opening; anything between counts as open.
        for (int r = 0; r < height; ++r) {
            if (IsMarked(pixels, stride, c, r)) {
                // The roof draw comes before the floor draw in each column, so swapping the loops
                // gives a different terrain for the same seed. A column with one marked pixel gets
                // roof and floor on the same row, apart only by their jitters.
                t.ceiling[c] = static_cast<float>(r) + TerrainJitter(t);
                break;
            }
        }
        for (int r = height - 1; r >= 0; --r) {
            if (IsMarked(pixels, stride, c, r)) {
                t.floor[c] = static_cast<float>(r) + TerrainJitter(t);
                break;
            }
        }
    }

    // Close the tunnel at both ends.
    for (size_t c : {size_t{0}, n - 1, n - 2}) {
        // Columns 0, n-2 and n-1 are squeezed to the middle of their opening, e.g. floor 20 and
        // roof 4 both become 12, leaving no gap; StepTerrain never moves these three columns.
        const float mid = (t.floor[c] + t.ceiling[c]) / 2.0f;
        t.floor[c] = mid;
        t.ceiling[c] = mid;
    }
    // Lines are built after the ends are closed, so the first and last segments slope into the
    // closed columns.
    ComputeLines(t);
}

void BuildTerrain(std::string_view fileName, Terrain& t) {
    // The image is read through the platform path mapping and converted to 32 bits per pixel, the
    // layout IsMarked indexes.
    std::ifstream file(NativePath(fileName), std::ios::binary);
    DibImage image;
    ReadBmp(image, file);
    if (!ConvertDepth(image, 32)) throw std::runtime_error("bad read");
    BuildTerrainFromPixels(image.bits, image.width(), image.height(), static_cast<std::size_t>(image.stride), t);
}

// Counted from the heights, so it matches floor_lines.size() only once ComputeLines has run on the
// current heights.
int TerrainSegments(const Terrain& t) { return t.floor.size() > 1 ? static_cast<int>(t.floor.size()) - 1 : 0; }

TerrainLine FloorLine(int column, const Terrain& t) {
    // Outside the built segments the floor falls back to 0·x - y = -1000, that is y = 1000, far
    // below any row.
    if (column < 0 || static_cast<size_t>(column) >= t.floor_lines.size()) return TerrainLine{0.0f, -1.0f, -1000.0f};
    return t.floor_lines[static_cast<size_t>(column)];
}

TerrainLine CeilingLine(int column, const Terrain& t) {
    // Outside, the roof falls back to 0·x + y = 0, that is y = 0, the image's top row.
    if (column < 0 || static_cast<size_t>(column) >= t.ceiling_lines.size()) return TerrainLine{0.0f, 1.0f, 0.0f};
    return t.ceiling_lines[static_cast<size_t>(column)];
}

int ColumnOf(float x) {
    // Beyond +-2^30 (or NaN) no column exists; such positions get the fallback lines.
    if (!(x > -1073741824.0f && x < 1073741824.0f)) return -1;
    // The cast truncates toward zero: 3.9 gives column 3, but -0.5 gives column 0, and only x <=
    // -1 yields a negative column.
    return static_cast<int>(x);
}

void StepTerrain(Terrain& t) {
    // Lines are built from the heights as they stand before this step moves them, so until the
    // next call they describe the previous heights.
    ComputeLines(t);
    const size_t n = t.floor.size();
    if (n < 4) return;
    // j runs from 1 to n-3, leaving column 0 and the last two columns, the closed ends, unchanged.
    for (size_t j = 1; j + 3 <= n; ++j) {
        // Smoothing runs in place: push[j-1] is already this step's value while push[j+1] is not.
        // The weights 1, 4, 1 over 7 sum to 6/7, so a push that is not renewed fades; a uniform
        // push of 1 becomes 6/7 at column 1.
        t.floor_push[j] = (t.floor_push[j - 1] + t.floor_push[j + 1] + 4.0f * t.floor_push[j]) / 7.0f;
        t.ceiling_push[j] = (t.ceiling_push[j - 1] + t.ceiling_push[j + 1] + 4.0f * t.ceiling_push[j]) / 7.0f;

        // Only a column standing out from its neighbours gives way: peaks fully, slopes half, pits not at all.
        const int floorOut = (t.floor[j - 1] > t.floor[j]) + (t.floor[j + 1] > t.floor[j]);
        // Example: with push[j] = 0.4 after smoothing, a floor peak, whose neighbours both have
        // larger rows, moves 0.4 and a slope moves 0.2.
        t.floor[j] += static_cast<float>(floorOut) * 0.5f * t.floor_push[j];
        const int ceilingOut = (t.ceiling[j - 1] < t.ceiling[j]) + (t.ceiling[j + 1] < t.ceiling[j]);
        t.ceiling[j] += static_cast<float>(ceilingOut) * 0.5f * t.ceiling_push[j];

        // Wear grows with floor pushes and shrinks with roof pushes, clamped only from above at 1;
        // DrawSurface turns it into the texture's u.
        t.floor_wear[j] += 0.2f * t.floor_push[j];
        t.ceiling_wear[j] -= 0.2f * t.ceiling_push[j];
        if (t.floor_wear[j] > 1.0f) t.floor_wear[j] = 1.0f;
        if (t.ceiling_wear[j] > 1.0f) t.ceiling_wear[j] = 1.0f;
    }
}

namespace {

// u of the front faces' skirt texture, by column modulo 5.
constexpr float SKIRT_U[5] = {0.0f, 0.25f, 0.75f, 1.0f, 0.5f};

// Emits one opaque, coloured, textured vertex; it is only valid between glBegin and glEnd.
void Vertex(float r, float g, float b, float u, float v, float x, float y, float z) {
    glColor4f(r, g, b, 1.0f);
    glTexCoord2f(u, v);
    glVertex3f(x, y, z);
}

// Brightness from the normal's vertical part: a flat segment gives 1, a 45° slope 0.5 and a
// vertical one 0.
float Shade(const TerrainLine& line) { return line.b * line.b; }

// Ground or roof surface: a strip from the back (z = -4) to the front edge.
void DrawSurface(const std::vector<float>& height, const std::vector<float>& wear,
                 const std::vector<TerrainLine>& lines, float shadeScale, bool frontFirst) {
    glBegin(GL_TRIANGLE_STRIP);
    // One vertex pair per segment start, so the last column gets none and the strip stops one
    // column short of the heights.
    for (size_t i = 0; i < lines.size(); ++i) {
        const float e = shadeScale * Shade(lines[i]);
        // Even columns shift u by 0.25, so a wear of 1 gives u = 1.0 on even columns and 0.75 on
        // odd ones.
        const float s = (i % 2 == 0) ? 0.25f : 0.0f;
        const float u = 0.75f * wear[i] + s;
        const float x = static_cast<float>(i);
        // The two vertex orders give the strip opposite windings: the ground is drawn back first
        // and the roof front first.
        if (frontFirst) {
            Vertex(e, e, e, u, 0.5f, x, height[i], 0.0f);
            Vertex(e, e, e, u, 0.0f, x, height[i], -4.0f);
        } else {
            Vertex(e, e, e, u, 0.0f, x, height[i], -4.0f);
            Vertex(e, e, e, u, 0.5f, x, height[i], 0.0f);
        }
    }
    glEnd();
}

// Front face at z = 0: lit along the surface edge, fading to black `reach` rows
// into the rock (sign: +1 down for the floor, -1 up for the roof), with tapering
// margins beyond both ends.
void DrawFrontFace(const std::vector<float>& height, const std::vector<TerrainLine>& lines, float sign) {
    const int n = static_cast<int>(height.size());
    glBegin(GL_TRIANGLE_STRIP);
    // The left margin walks from column 0 out to -5 at height[0], its dark edge shrinking 5, 3,
    // 1.8, 1.08, 0.65 and 0.39 rows as f is scaled by 0.6.
    float f = 5.0f;
    const float e0 = Shade(lines.front());
    for (int q = 0; q >= -5; --q) {
        const float u = SKIRT_U[(q + 5) % 5];
        Vertex(e0, e0, e0, u, 0.5f, static_cast<float>(q), height[0], 0.0f);
        Vertex(0, 0, 0, u, 1.0f, static_cast<float>(q), height[0] + sign * f, 0.0f);
        f *= 0.6f;
    }
    // Columns 0 to n-2 use their own segment's shade with a full five-row skirt.
    for (int i = 0; i <= n - 2; ++i) {
        const float e = Shade(lines[static_cast<size_t>(i)]);
        const float u = SKIRT_U[i % 5];
        Vertex(e, e, e, u, 0.5f, static_cast<float>(i), height[static_cast<size_t>(i)], 0.0f);
        Vertex(0, 0, 0, u, 1.0f, static_cast<float>(i), height[static_cast<size_t>(i)] + sign * 5.0f, 0.0f);
    }
    f = 5.0f;
    const float eLast = Shade(lines.back());
    const float last = height[static_cast<size_t>(n - 1)];
    // The right margin repeats the last height over columns n-1 to n+3 with the same shrinking
    // skirt, lit by the last segment's shade.
    for (int i = n - 1; i <= n + 3; ++i) {
        const float u = SKIRT_U[i % 5];
        Vertex(eLast, eLast, eLast, u, 0.5f, static_cast<float>(i), last, 0.0f);
        Vertex(0, 0, 0, u, 1.0f, static_cast<float>(i), last + sign * f, 0.0f);
        f *= 0.6f;
    }
    glEnd();
}

}  // namespace

void DrawTerrain(const Terrain& t) {
    // DrawFrontFace needs at least one line for lines.front(); the roof lines have the same count
    // as the floor lines.
    if (t.floor_lines.empty()) return;
    RenderDepthWrite(true);
    RenderDepthTest(true);
    RenderBlend(0);
    // Ground and roof share one texture; the roof is drawn at 0.75 of the ground's brightness.
    BindTexture(LoadTexture("data\\ground.png"));
    DrawSurface(t.floor, t.floor_wear, t.floor_lines, 1.0f, false);
    DrawFrontFace(t.floor, t.floor_lines, 1.0f);
    DrawSurface(t.ceiling, t.ceiling_wear, t.ceiling_lines, 0.75f, true);
    DrawFrontFace(t.ceiling, t.ceiling_lines, -1.0f);
    BindTexture(0);
}

void DrawExitGlow(const Terrain& t) {
    const size_t n = t.floor.size();
    if (n < static_cast<size_t>(TERRAIN_MIN_COLUMNS)) return;
    RenderBlend(2);
    BindTexture(0);
    // With depth writes off the glow hides nothing drawn later, while depth testing still lets
    // terrain in front cover it.
    RenderDepthWrite(false);
    RenderDepthTest(true);
    // The quad spans columns n-11 to n-2 and reaches 4 rows past the roof and the floor, at z =
    // -0.1, just behind the front faces. Alpha rises from 0 on the left to 1 at column n-2, whose
    // closed opening makes that edge 8 rows tall around its middle.
    const float x0 = static_cast<float>(n - 11), x1 = static_cast<float>(n - 2);
    glBegin(GL_TRIANGLE_STRIP);
    glColor4f(1, 1, 1, 0);
    glVertex3f(x0, t.ceiling[n - 11] - 4.0f, -0.1f);
    glColor4f(1, 1, 1, 1);
    glVertex3f(x1, t.ceiling[n - 2] - 4.0f, -0.1f);
    glColor4f(1, 1, 1, 0);
    glVertex3f(x0, t.floor[n - 11] + 4.0f, -0.1f);
    glColor4f(1, 1, 1, 1);
    glVertex3f(x1, t.floor[n - 2] + 4.0f, -0.1f);
    glEnd();
}
