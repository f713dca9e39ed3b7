// fixture.cpp -- the enemy tests' temporary working directory, the stage reset and the pose lookup.
#include "fixture.h"

#include "actors/factory.h"
#include "puppet/puppet.h"
#include "stage/stage.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every fixture pose as loaded, by base name.
std::vector<std::pair<std::string, std::vector<float>>>& KnownPoses() {
    // A function-local static, filled once by UseFixtureData and shared by every test. Pairs keep
    // load order, and PoseName returns the first match.
    static std::vector<std::pair<std::string, std::vector<float>>> poses;
    return poses;
}

fs::path& FixtureDir() {
    // An empty path means the fixture has not been made yet; UseFixtureData returns early
    // otherwise.
    static fs::path dir;
    return dir;
}

void RemoveFixture() {
    std::error_code ec;
    // The error_code overload keeps a failed removal at exit from throwing.
    if (!FixtureDir().empty()) fs::remove_all(FixtureDir(), ec);
}

}  // namespace

void UseFixtureData() {
    if (!FixtureDir().empty()) return;
    // mkdtemp rewrites the XXXXXX in place, so tmpl then names the new directory. Cleanup is
    // registered only after it exists.
    char tmpl[] = "/tmp/zub-enemies-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FixtureDir() = tmpl;
    std::atexit(RemoveFixture);
    std::vector<std::string> poses = WriteFixturePuppets(FixtureDir());
    ASSERT_FALSE(poses.empty()) << "cannot write the fixture puppets in " << tmpl;
    fs::current_path(FixtureDir());
    for (const std::string& path : poses) {
        Puppet scratch;
        loadPose(scratch, path);
        // The base name is the text after the last backslash minus ".pose", so
        // "data\\puppets\\naganeko\\at0.pose" gives "at0".
        std::string base = path.substr(path.rfind('\\') + 1);
        KnownPoses().emplace_back(base.substr(0, base.size() - 5), scratch.pose);
    }
}

StandIn& ResetStage(float playerX, float playerY) {
    UseFixtureData();
    ClearArea();
    BuildFixtureTunnel();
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

// Returns null when the name is unknown or the type is not a PuppetEnemy. The caller owns the
// result.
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

// Matching is exact on the float vectors, so a pose changed after loading yields "?".
std::string PoseName(const Puppet& puppet) {
    for (const auto& [name, pose] : KnownPoses())
        if (pose == puppet.pose) return name;
    return "?";
}
