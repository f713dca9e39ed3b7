// terrain_test.cpp -- the tunnel from bitmaps, its lines and fallbacks, and how pushes smooth and dig it.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include "support/world_fixture.h"

using namespace world_test;

namespace {

float Jitter(int32_t s) { return static_cast<float>(s) * (1.0f / 4294967296.0f); }

// Writes a 24-bit bottom-up BMP whose blue byte is odd on the marked pixels.
void WriteBmp(const std::string& path, const PixelMap& map) {
    const int stride = (map.width * 3 + 3) & ~3;
    const uint32_t dataSize = static_cast<uint32_t>(stride * map.height);
    std::vector<uint8_t> out(54, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 54 + dataSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(map.width));
    put32(22, static_cast<uint32_t>(map.height));
    out[26] = 1;
    out[28] = 24;
    put32(34, dataSize);
    for (int r = map.height - 1; r >= 0; --r) {
        std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
        for (int c = 0; c < map.width; ++c) {
            const bool marked = map.bytes[(static_cast<size_t>(r) * map.width + c) * 4] & 1;
            row[c * 3 + 0] = marked ? 0xFF : 0x10;  // blue: odd when marked
            row[c * 3 + 1] = 0x80;
            row[c * 3 + 2] = 0x80;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("zub_world_") + name)).string();
}

}  // namespace

// Each column draws the ceiling's jitter, then the floor's; empty columns draw nothing.
TEST(TerrainBuild, OpeningPerColumnWithJitterFromItsOwnGenerator) {
    PixelMap map(14, 20);
    for (int c = 0; c < 14; ++c) map.MarkRows(c, 4, 15);
    map.MarkRows(5, 2, 3);        // column 5: opening 2 ... 15
    for (int r = 0; r < 20; ++r)  // column 6: nothing marked
        map.bytes[(static_cast<size_t>(r) * 14 + 6) * 4] = 0;
    map.MarkRows(7, 4, 15);
    map.bytes[(static_cast<size_t>(9) * 14 + 7) * 4] = 0xFE;  // even blue: solid in the middle
    for (int r = 10; r <= 12; ++r) map.bytes[(static_cast<size_t>(r) * 14 + 7) * 4] = 0;

    Terrain t;
    GameRandomState = 1;
    map.Build(t);
    EXPECT_EQ(GameRandomState, 1) << "the terrain must not use the actors' generator";

    int32_t s = 1;
    std::vector<float> ceiling(14), floor(14);
    for (int c = 0; c < 14; ++c) {
        if (c == 6) {
            ceiling[c] = 0;
            floor[c] = 20;
            continue;
        }
        const int top = c == 5 ? 2 : 4;
        s = NextRandom(s);
        ceiling[c] = static_cast<float>(top) + Jitter(s);
        s = NextRandom(s);
        floor[c] = 15.0f + Jitter(s);
    }
    EXPECT_EQ(t.seed, s);
    for (int c = 1; c < 12; ++c) {
        EXPECT_EQ(t.ceiling[c], ceiling[c]) << "column " << c;
        EXPECT_EQ(t.floor[c], floor[c]) << "column " << c;
        EXPECT_GE(t.floor[c] - std::floor(t.floor[c]), 0.0f);
        EXPECT_LT(t.floor[c] - std::floor(t.floor[c]), 0.5f);
    }
    // The two-gap column 7 is one opening from its topmost to its bottommost mark.
    EXPECT_EQ(std::floor(t.ceiling[7]), 4.0f);
    EXPECT_EQ(std::floor(t.floor[7]), 15.0f);
    // Closed ends: columns 0, n - 2, n - 1 meet at their middle.
    for (int c : {0, 12, 13}) {
        EXPECT_EQ(t.floor[c], t.ceiling[c]) << "column " << c;
        EXPECT_EQ(t.floor[c], (floor[c] + ceiling[c]) / 2) << "column " << c;
    }
    EXPECT_EQ(t.floor_lines.size(), 13u);
    EXPECT_EQ(TerrainSegments(t), 13);
    for (size_t i = 0; i < t.floor.size(); ++i) {
        EXPECT_EQ(t.floor_push[i], 0.0f);
        EXPECT_EQ(t.ceiling_wear[i], 0.0f);
    }

    // Rebuilding continues the generator: the jitter differs between visits.
    Terrain again;
    again.seed = t.seed;
    map.Build(again);
    EXPECT_NE(again.floor[3], t.floor[3]);
}

TEST(TerrainBuild, RefusesTooNarrowOrEmptyBitmapsAndKeepsTheOldTerrain) {
    Terrain t = FlatTerrain(20, 2, 10);
    const struct { int width, height; } cases[] = {{10, 5}, {0, 5}, {11, 0}, {-3, 4}};
    for (const auto& c : cases) {
        std::vector<uint8_t> pixels(64 * 4, 0xFF);
        try {
            BuildTerrainFromPixels(pixels.data(), c.width, c.height, 64, t);
            ADD_FAILURE() << c.width << " x " << c.height << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "bad read");
        }
        EXPECT_EQ(t.floor.size(), 20u);
    }
    PixelMap smallest(11, 1);
    for (int c = 0; c < 11; ++c) smallest.Mark(c, 0);
    EXPECT_NO_THROW(smallest.Build(t));
    EXPECT_EQ(TerrainSegments(t), 10);
}

TEST(TerrainLines, SegmentFormulasAndFallbacks) {
    Terrain t = FlatTerrain(12, 2, 10);
    t.floor[4] = 8;  // the floor falls by 2 from column 4 to 5
    t.ceiling[4] = 3;
    StepTerrain(t);
    const TerrainLine f = FloorLine(4, t);
    const float fl = std::sqrt(2.0f * 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(f.a, 2.0f / fl);
    EXPECT_FLOAT_EQ(f.b, -1.0f / fl);
    EXPECT_FLOAT_EQ(f.d, (2.0f * 4 - 8) / fl);
    // Both ends of the segment lie on it; the open side (above) is positive.
    EXPECT_NEAR(f.a * 4 + f.b * 8 - f.d, 0, 1e-5);
    EXPECT_NEAR(f.a * 5 + f.b * 10 - f.d, 0, 1e-5);
    EXPECT_GT(f.a * 4.5f + f.b * 5 - f.d, 0);
    const TerrainLine c = CeilingLine(4, t);
    EXPECT_NEAR(c.a * 4 + c.b * 3 - c.d, 0, 1e-5);
    EXPECT_NEAR(c.a * 5 + c.b * 2 - c.d, 0, 1e-5);
    EXPECT_GT(c.b, 0);
    EXPECT_GT(c.a * 4.5f + c.b * 6 - c.d, 0);

    for (int column : {-1, 11, 12, 1 << 30, -(1 << 30)}) {
        const TerrainLine ff = FloorLine(column, t), cc = CeilingLine(column, t);
        EXPECT_EQ(ff.a, 0.0f);
        EXPECT_EQ(ff.b, -1.0f);
        EXPECT_EQ(ff.d, -1000.0f);
        EXPECT_EQ(cc.a, 0.0f);
        EXPECT_EQ(cc.b, 1.0f);
        EXPECT_EQ(cc.d, 0.0f);
    }
    EXPECT_EQ(ColumnOf(3.9f), 3);
    EXPECT_EQ(ColumnOf(-0.5f), 0);  // truncation toward zero
    EXPECT_EQ(ColumnOf(-1.5f), -1);
    EXPECT_EQ(ColumnOf(std::nanf("")), -1);
    EXPECT_EQ(ColumnOf(1e20f), -1);
}

// A push on column 5 of a floor shaped around it: a column standing above both
// neighbours gives the full smoothed push, above one half, in a pit nothing.
TEST(TerrainStep, DiggingDependsOnTheNeighbours) {
    const struct {
        const char* shape;
        float left, middle, right;
        float share;
    } cases[] = {
        {"peak", 12, 10, 12, 1.0f},
        {"slope", 12, 10, 8, 0.5f},
        {"pit", 8, 10, 8, 0.0f},
        {"flat", 10, 10, 10, 0.0f},
    };
    for (const auto& c : cases) {
        Terrain t = FlatTerrain(12, 2, 10);
        t.floor[4] = c.left;
        t.floor[5] = c.middle;
        t.floor[6] = c.right;
        t.floor_push[5] = 1.0f;
        StepTerrain(t);
        // Column 4 already took 1/7 of the push when column 5 is smoothed.
        const float smoothed = (1.0f / 7.0f + 0.0f + 4.0f) / 7.0f;
        EXPECT_NEAR(t.floor_push[5], smoothed, 1e-6) << c.shape;
        EXPECT_NEAR(t.floor[5], c.middle + c.share * smoothed, 1e-5) << c.shape;
        EXPECT_NEAR(t.floor_wear[5], 0.2f * smoothed, 1e-6) << c.shape;
    }

    // The ceiling digs upward (negative push) where it hangs below its neighbours.
    Terrain t = FlatTerrain(12, 2, 10);
    t.ceiling[5] = 4;
    t.ceiling_push[5] = -1.0f;
    StepTerrain(t);
    const float smoothed = (-1.0f / 7.0f - 4.0f) / 7.0f;
    EXPECT_NEAR(t.ceiling[5], 4 + smoothed, 1e-5);
    EXPECT_NEAR(t.ceiling_wear[5], -0.2f * smoothed, 1e-6);
}

TEST(TerrainStep, EndsStayAndWearIsCapped) {
    Terrain t = FlatTerrain(12, 2, 10);
    for (size_t i = 0; i < 12; ++i) {
        t.floor_push[i] = 50;
        t.ceiling_push[i] = -50;
    }
    t.floor[3] = 9;  // a peak so that something moves
    const Terrain before = t;
    for (int tick = 0; tick < 10; ++tick) StepTerrain(t);
    for (size_t c : {size_t{0}, size_t{10}, size_t{11}}) {
        EXPECT_EQ(t.floor[c], before.floor[c]) << c;
        EXPECT_EQ(t.ceiling[c], before.ceiling[c]) << c;
        EXPECT_EQ(t.floor_push[c], 50) << c;
    }
    EXPECT_GT(t.floor[3], before.floor[3]);
    for (size_t c = 0; c < 12; ++c) {
        EXPECT_LE(t.floor_wear[c], 1.0f);
        EXPECT_LE(t.ceiling_wear[c], 1.0f);
    }
    EXPECT_EQ(t.floor_wear[5], 1.0f);
    EXPECT_EQ(t.ceiling_wear[5], 1.0f);
}

// Through the image reader: a BMP written here and one made by ImageMagick.
TEST(TerrainFile, ReadsBitmapsThroughTheImageReader) {
    PixelMap map(16, 12);
    for (int c = 0; c < 16; ++c) map.MarkRows(c, 3 + c % 2, 9);
    const std::string path = TempPath("written.bmp");
    WriteBmp(path, map);
    Terrain fromFile, fromPixels;
    BuildTerrain(path, fromFile);
    map.Build(fromPixels);
    EXPECT_EQ(fromFile.floor, fromPixels.floor);
    EXPECT_EQ(fromFile.ceiling, fromPixels.ceiling);
    std::remove(path.c_str());

    Terrain kept = FlatTerrain(20, 2, 10);
    EXPECT_THROW(BuildTerrain(TempPath("missing.bmp"), kept), std::runtime_error);
    EXPECT_EQ(kept.floor.size(), 20u);

    const std::string magick = TempPath("magick.bmp");
    const std::string command =
        "convert -size 24x10 xc:'rgb(0,0,0)' -fill 'rgb(0,0,255)' -draw 'rectangle 0,2 23,7' "
        "-type TrueColor BMP3:" +
        magick + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "ImageMagick's convert is not available";
    Terrain t;
    BuildTerrain(magick, t);
    std::remove(magick.c_str());
    ASSERT_EQ(t.floor.size(), 24u);
    for (int c = 1; c < 22; ++c) {
        EXPECT_EQ(std::floor(t.ceiling[c]), 2.0f) << c;
        EXPECT_EQ(std::floor(t.floor[c]), 7.0f) << c;
    }
}

// Every area bitmap of the built game data reads into a tunnel that is open
// inside and closed at both ends.
TEST(TerrainFile, GameAreasBuild) {
    const std::filesystem::path levels = std::filesystem::path(ZUB_RUN_DIR) / "data" / "levels";
    if (!std::filesystem::exists(levels)) GTEST_SKIP() << "no built data directory at " << levels;
    int areas = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(levels)) {
        if (entry.path().extension() != ".bmp") continue;
        Terrain t;
        BuildTerrain(entry.path().string(), t);
        ++areas;
        const size_t n = t.floor.size();
        ASSERT_GE(n, 11u) << entry.path();
        int open = 0;
        for (size_t c = 1; c + 2 < n; ++c) {
            EXPECT_GE(t.floor[c], t.ceiling[c]) << entry.path() << " column " << c;
            open += t.floor[c] - t.ceiling[c] > 2.0f;
        }
        EXPECT_GT(open, static_cast<int>(n) / 2) << entry.path();
        EXPECT_EQ(t.floor[0], t.ceiling[0]) << entry.path();
        EXPECT_EQ(t.floor[n - 1], t.ceiling[n - 1]) << entry.path();
    }
    EXPECT_GT(areas, 0);
}
