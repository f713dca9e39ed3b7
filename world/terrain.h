// terrain.h -- the tunnel of the current area: floor and ceiling heights per column, read from the area bitmap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// a*x + b*y - d is the signed distance from the line, positive on the open side;
// (a, b) is a unit normal. Floor lines have b < 0, ceiling lines b > 0.
struct TerrainLine {
    float a = 0, b = 0, d = 0;
};

// Column c covers c <= x < c + 1; heights are rows from the top (y grows downward).
struct Terrain {
    std::vector<float> floor;         // lowest open row per column
    std::vector<float> ceiling;       // highest open row per column
    std::vector<float> floor_push;    // pending push; positive digs the floor down
    std::vector<float> ceiling_push;  // pending push; negative digs the ceiling up
    std::vector<float> floor_wear;    // 0 ... 1, picks the texture band
    std::vector<float> ceiling_wear;
    std::vector<TerrainLine> floor_lines;  // segment i joins columns i and i + 1
    std::vector<TerrainLine> ceiling_lines;
    int32_t seed = 1;  // the height jitter's own generator, never reseeded
};

// The process-wide terrain, rebuilt for every area.
extern Terrain GameTerrain;

// Narrowest bitmap accepted: the closed ends and the exit glow reach 11 columns in.
constexpr int kTerrainMinColumns = 11;

// Rebuilds the terrain from an area bitmap. Throws BadRead ("bad read", gfx/image.h)
// when the file cannot be read or is narrower than 11 columns or has no rows; the
// terrain is then left as it was.
void BuildTerrain(std::string_view fileName, Terrain& t = GameTerrain);
// The same from 32-bit top-down pixels, blue byte first (what ConvertDepth(32) gives).
void BuildTerrainFromPixels(const uint8_t* pixels, int width, int height, std::size_t stride, Terrain& t = GameTerrain);
// Number of segments W (columns - 1), 0 for an empty terrain.
int TerrainSegments(const Terrain& t = GameTerrain);
// The line of segment `column`; outside 0 ... W - 1 the fallback (0, -1, -1000).
TerrainLine FloorLine(int column, const Terrain& t = GameTerrain);
// The line of segment `column`; outside 0 ... W - 1 the fallback (0, 1, 0).
TerrainLine CeilingLine(int column, const Terrain& t = GameTerrain);
// The column of an x position, truncated toward zero; -1 (outside) for NaN or huge values.
int ColumnOf(float x);
// Recomputes the segment lines, then spreads the pushes and moves the profiles (one tick).
void StepTerrain(Terrain& t = GameTerrain);
// Draws ground and roof strips with their front faces (GL, world transform set).
void DrawTerrain(const Terrain& t = GameTerrain);
// Draws the exit glow over the last ten segments (GL).
void DrawExitGlow(const Terrain& t = GameTerrain);
