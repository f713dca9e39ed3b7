// scene.cpp -- writes the fixture puppets and builds the flat tunnel for enemy tests and benchmarks.
#include "scene.h"

#include "shell/vec2.h"
#include "world/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct FixturePuppet {
    const char* dir;
    int parts;
    std::vector<const char*> poses;
};

// Every puppet directory and the pose files its type names.
const FixturePuppet kPuppets[] = {
    {"mask", 3, {"normal", "w0", "w1"}},
    {"knight", 3, {"normal", "n0", "a0", "a1", "a2", "a3"}},
    {"naganeko", 3, {"normal", "at0", "at1", "at2", "at3"}},
    {"pot", 3, {"normal"}},
    {"stump", 3, {"normal", "a0", "a1"}},
    {"clay", 3, {"normal", "a0", "a1", "a2"}},
    {"egg", 3, {"0", "1", "2", "3", "4", "5", "6"}},
    {"hornetboss", 3, {"0"}},
    {"imo", 3, {"normal", "0"}},
    {"bubble", 3, {"normal", "at0", "at1"}},
    {"hornet", 3, {"normal", "n0"}},
    {"pinoko", 3, {"normal"}},
    {"lastboss", kFixtureBossParts, {"normal", "a0"}},
};

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return out.good();
}

// One part centred on its own origin: a soft body circle and a hard one beside it.
const char* const kPartText =
    "{ texture = p.png,\n"
    "  pic_frame = [ {x=-0.5,y=0.5,u=0,v=0}, {x=0.5,y=0.5,u=1,v=0},\n"
    "                {x=-0.5,y=-0.5,u=0,v=1}, {x=0.5,y=-0.5,u=1,v=1} ],\n"
    "  joints = [ {x=-0.5,y=0}, {x=0.5,y=0} ],\n"
    "  bound = [ {x=0,y=0,r=0.3,kind=0}, {x=0.4,y=0.2,r=0.15,kind=1} ] }\n";

// The corners of a square of side `side` centred on (cx, cy), in RigidQuad order.
std::vector<Vec2> Corners(float cx, float cy, float side) {
    float h = side / 2;
    return {{cx - h, cy - h}, {cx - h, cy + h}, {cx + h, cy + h}, {cx + h, cy - h}};
}

bool WritePuppet(const fs::path& root, const FixturePuppet& p, int parts, int& poseId,
                 std::vector<std::string>& names) {
    fs::path dir = root / "data" / "puppets" / p.dir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    float spacing = parts > 3 ? 0.5f : 1.0f;
    std::string model = "{ parts = [";
    for (int j = 0; j < parts; ++j) {
        char part[32];
        std::snprintf(part, sizeof part, "p%d.part", j);
        if (!WriteText(dir / part, kPartText)) return false;
        model += ' ';
        model += part;
        model += ',';
    }
    model += " ], joints_link = [";
    for (int j = 0; j + 1 < parts; ++j) {
        char link[128];
        std::snprintf(link, sizeof link, " {part_num=[%d,%d], joint_num=[1,0], length=%g},", j, j + 1,
                      std::fabs(spacing - 1.0f));
        model += link;
    }
    model += " ] }\n";
    if (!WriteText(dir / "0.model", model)) return false;

    // Poses spread the parts along x inside the reference square; each file is
    // made a little different so that a test can tell which one is loaded.
    std::vector<Vec2> frame = Corners(0, 0, 10.0f);
    for (const char* pose : p.poses) {
        float bump = 0.001f * static_cast<float>(++poseId);
        std::string text = "[";
        for (int j = 0; j < parts; ++j) {
            float ox = (static_cast<float>(j) - static_cast<float>(parts - 1) / 2) * spacing;
            std::vector<Vec2> body = Corners(ox, 0, 1.0f);
            for (int n = 0; n < 4; ++n)
                for (int k = 0; k < 4; ++k) {
                    char num[32];
                    std::snprintf(num, sizeof num, "%.6f,", Length(frame[n] - body[k]) + bump);
                    text += num;
                }
        }
        text += "]\n";
        if (!WriteText(dir / (std::string(pose) + ".pose"), text)) return false;
        names.push_back(std::string("data\\puppets\\") + p.dir + "\\" + pose + ".pose");
    }
    return true;
}

}  // namespace

std::vector<std::string> WriteFixturePuppets(const fs::path& root, int parts) {
    std::vector<std::string> names;
    int poseId = 0;
    for (const FixturePuppet& p : kPuppets)
        if (!WritePuppet(root, p, std::max(p.parts, parts), poseId, names)) return {};
    return names;
}

void BuildFixtureTunnel() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kFixtureColumns) * 60 * 4, 0);
    for (int c = 0; c < kFixtureColumns; ++c) {
        pixels[(static_cast<size_t>(kFixtureCeiling) * kFixtureColumns + c) * 4] = 1;
        pixels[(static_cast<size_t>(kFixtureFloor) * kFixtureColumns + c) * 4] = 1;
    }
    BuildTerrainFromPixels(pixels.data(), kFixtureColumns, 60, kFixtureColumns * 4u, GameTerrain);
}
