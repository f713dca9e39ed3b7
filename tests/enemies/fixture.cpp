// fixture.cpp -- writes the enemy test puppets, builds the flat tunnel and resets the stage around a stand-in player.
#include "fixture.h"

#include "actors/factory.h"
#include "puppet/puppet.h"
#include "stage/stage.h"
#include "stage/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <vector>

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
    {"lastboss", FIXTURE_BOSS_PARTS, {"normal", "a0"}},
};

// The pose each loaded file gave, keyed by its base name; filled as the files are written.
std::vector<std::pair<std::string, std::vector<float>>>& KnownPoses() {
    static std::vector<std::pair<std::string, std::vector<float>>> poses;
    return poses;
}

fs::path& FixtureDir() {
    static fs::path dir;
    return dir;
}

void RemoveFixture() {
    std::error_code ec;
    if (!FixtureDir().empty()) fs::remove_all(FixtureDir(), ec);
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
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

void WritePuppet(const FixturePuppet& p, int& poseId) {
    fs::path dir = fs::path("data") / "puppets" / p.dir;
    fs::create_directories(dir);
    float spacing = p.parts > 3 ? 0.5f : 1.0f;
    std::string model = "{ parts = [";
    for (int j = 0; j < p.parts; ++j) {
        WriteText(dir / ("p" + std::to_string(j) + ".part"), kPartText);
        model += " p" + std::to_string(j) + ".part,";
    }
    model += " ], joints_link = [";
    for (int j = 0; j + 1 < p.parts; ++j) {
        char link[128];
        std::snprintf(link, sizeof link, " {part_num=[%d,%d], joint_num=[1,0], length=%g},", j, j + 1,
                      std::fabs(spacing - 1.0f));
        model += link;
    }
    model += " ] }\n";
    WriteText(dir / "0.model", model);

    // Poses spread the parts along x inside the reference square; each file is
    // made a little different so that a test can tell which one is loaded.
    std::vector<Vec2> frame = Corners(0, 0, 10.0f);
    for (const char* pose : p.poses) {
        float bump = 0.001f * static_cast<float>(++poseId);
        std::string text = "[";
        for (int j = 0; j < p.parts; ++j) {
            float ox = (static_cast<float>(j) - static_cast<float>(p.parts - 1) / 2) * spacing;
            std::vector<Vec2> body = Corners(ox, 0, 1.0f);
            for (int n = 0; n < 4; ++n)
                for (int k = 0; k < 4; ++k) {
                    char num[32];
                    std::snprintf(num, sizeof num, "%.6f,", Length(frame[n] - body[k]) + bump);
                    text += num;
                }
        }
        text += "]\n";
        WriteText(dir / (std::string(pose) + ".pose"), text);
        Puppet scratch;
        loadPose(scratch, std::string("data\\puppets\\") + p.dir + "\\" + pose + ".pose");
        KnownPoses().emplace_back(pose, scratch.pose);
    }
}

}  // namespace

void UseFixtureData() {
    if (!FixtureDir().empty()) return;
    char tmpl[] = "/tmp/zub-enemies-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FixtureDir() = tmpl;
    std::atexit(RemoveFixture);
    fs::current_path(FixtureDir());
    int poseId = 0;
    for (const FixturePuppet& p : kPuppets) WritePuppet(p, poseId);
}

StandIn& ResetStage(float playerX, float playerY) {
    UseFixtureData();
    ClearArea();
    std::vector<uint8_t> pixels(static_cast<size_t>(FIXTURE_COLUMNS) * 60 * 4, 0);
    for (int c = 0; c < FIXTURE_COLUMNS; ++c) {
        pixels[(static_cast<size_t>(FIXTURE_CEILING) * FIXTURE_COLUMNS + c) * 4] = 1;
        pixels[(static_cast<size_t>(FIXTURE_FLOOR) * FIXTURE_COLUMNS + c) * 4] = 1;
    }
    BuildTerrainFromPixels(pixels.data(), FIXTURE_COLUMNS, 60, FIXTURE_COLUMNS * 4u, GameTerrain);
    stage.state = Playing;
    stage.area_type = 2;  // never leaves by position
    stage.elapsed_ms = 0;
    stage.area_ms = 0;
    auto* player = new StandIn;
    player->centerX = playerX;
    player->centerY = playerY;
    PushActor(player);
    stage.player = player;
    return *player;
}

PuppetEnemy* MakeFixtureEnemy(const char* type, float x, float y, float life, float scale, bool firstUpdate) {
    UseFixtureData();
    auto* e = dynamic_cast<PuppetEnemy*>(CreateActor(type));
    if (!e) return nullptr;
    e->kind = SIDE_ENEMY;
    e->mask = SIDE_PLAYER | 1;
    e->setSize(scale);
    e->placeAt(Vec2{x, y});
    e->life = life;
    if (firstUpdate) e->update();
    return e;
}

std::string PoseName(const Puppet& puppet) {
    for (const auto& [name, pose] : KnownPoses())
        if (pose == puppet.pose) return name;
    return "?";
}
