// terrain.cpp -- builds the tunnel from the area bitmap and relaxes the pushes on floor and ceiling.
#include "world/terrain.h"
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include "gfx/image.h"
#include "platform/files.h"
#include "world/random.h"

Terrain GameTerrain;

namespace {

// Jitter in [0, 0.5): a draw of the actors' recurrence on the terrain's own seed, scaled by 2^-32.
float TerrainJitter(Terrain& t) {
    t.seed = NextRandomState(t.seed);
    return static_cast<float>(t.seed) * (1.0f / 4294967296.0f);
}

TerrainLine Normalised(float a, float b, float d) {
    const float len = std::sqrt(a * a + b * b);
    return TerrainLine{a / len, b / len, d / len};
}

void ComputeLines(Terrain& t) {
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

bool IsMarked(const uint8_t* pixels, std::size_t stride, int column, int row) {
    return (pixels[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * 4] & 1) != 0;
}

}  // namespace

void BuildTerrainFromPixels(const uint8_t* pixels, int width, int height, std::size_t stride, Terrain& t) {
    if (pixels == nullptr || width < kTerrainMinColumns || height < 1) throw BadRead();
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
        const float mid = (t.floor[c] + t.ceiling[c]) / 2.0f;
        t.floor[c] = mid;
        t.ceiling[c] = mid;
    }
    ComputeLines(t);
}

void BuildTerrain(std::string_view fileName, Terrain& t) {
    // The largest bitmap the reader takes (2^24 pixels of 4 bytes) with room for its headers;
    // a missing or larger file reads as empty, which the reader refuses with "bad read".
    constexpr std::size_t kMaxBitmapBytes = (std::size_t{4} << 24) + (std::size_t{1} << 20);
    std::string bytes;
    ReadGameFile(fileName, bytes, kMaxBitmapBytes);
    std::istringstream file(std::move(bytes));
    DibImage image;
    ReadBmp(image, file);
    if (!ConvertDepth(image, 32)) throw BadRead();
    BuildTerrainFromPixels(image.bits, image.width(), image.height(), static_cast<std::size_t>(image.stride), t);
}

int TerrainSegments(const Terrain& t) { return t.floor.size() > 1 ? static_cast<int>(t.floor.size()) - 1 : 0; }

TerrainLine FloorLine(int column, const Terrain& t) {
    if (column < 0 || static_cast<size_t>(column) >= t.floor_lines.size()) return TerrainLine{0.0f, -1.0f, -1000.0f};
    return t.floor_lines[static_cast<size_t>(column)];
}

TerrainLine CeilingLine(int column, const Terrain& t) {
    if (column < 0 || static_cast<size_t>(column) >= t.ceiling_lines.size()) return TerrainLine{0.0f, 1.0f, 0.0f};
    return t.ceiling_lines[static_cast<size_t>(column)];
}

int ColumnOf(float x) {
    // Beyond +-2^30 (or NaN) no column exists; such positions get the fallback lines.
    if (!(x > -1073741824.0f && x < 1073741824.0f)) return -1;
    return static_cast<int>(x);
}

void StepTerrain(Terrain& t) {
    ComputeLines(t);
    const size_t n = t.floor.size();
    if (n < 4) return;
    for (size_t j = 1; j + 3 <= n; ++j) {
        t.floor_push[j] = (t.floor_push[j - 1] + t.floor_push[j + 1] + 4.0f * t.floor_push[j]) / 7.0f;
        t.ceiling_push[j] = (t.ceiling_push[j - 1] + t.ceiling_push[j + 1] + 4.0f * t.ceiling_push[j]) / 7.0f;

        // Only a column standing out from its neighbours gives way: peaks fully, slopes half, pits not at all.
        const int floorOut = (t.floor[j - 1] > t.floor[j]) + (t.floor[j + 1] > t.floor[j]);
        t.floor[j] += static_cast<float>(floorOut) * 0.5f * t.floor_push[j];
        const int ceilingOut = (t.ceiling[j - 1] < t.ceiling[j]) + (t.ceiling[j + 1] < t.ceiling[j]);
        t.ceiling[j] += static_cast<float>(ceilingOut) * 0.5f * t.ceiling_push[j];

        t.floor_wear[j] += 0.2f * t.floor_push[j];
        t.ceiling_wear[j] -= 0.2f * t.ceiling_push[j];
        if (t.floor_wear[j] > 1.0f) t.floor_wear[j] = 1.0f;
        if (t.ceiling_wear[j] > 1.0f) t.ceiling_wear[j] = 1.0f;
    }
}
