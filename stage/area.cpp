// area.cpp -- the area file: the player's start, the camera scale, the exit rule and the enemies let in one per tick.
#include <algorithm>
#include <cmath>
#include "actors/actor.h"
#include "actors/effects.h"
#include "actors/factory.h"
#include "datatree/datatree.h"
#include "shell/log.h"
#include "stage/area_keys.h"
#include "stage/stage.h"
#include "world/terrain.h"
#include "world/words.h"

float MiddleOfColumn(float x) {
    const Terrain& t = GameTerrain;
    size_t n = std::min(t.floor.size(), t.ceiling.size());
    if (n == 0) return 0.0f;
    size_t c = 0;
    if (x >= static_cast<float>(n - 1))
        c = n - 1;
    else if (x >= 1.0f)
        c = static_cast<size_t>(x);  // NaN and negatives stay at column 0
    return (t.floor[c] + t.ceiling[c]) / 2;
}

float ClampSpawnX(float x) {
    float W = static_cast<float>(TerrainSegments());
    return std::min(std::max(x, 0.0f), std::max(W - 2, 0.0f));
}

AreaSettings ReadAreaSettings(DataValue*& root) {
    AreaSettings a;
    for (const KeyRule<AreaSettings>& rule : kAreaKeys)
        if (rule.read) rule.read(a, memberOf(root, rule.key));
    return a;
}

EnemyEntry ReadEnemyEntry(DataValue* const& entry) {
    EnemyEntry e;
    for (const KeyRule<EnemyEntry>& rule : kEnemyKeys) rule.read(e, entry->find(rule.key));
    return e;
}

namespace {

// Far beyond any area (a bitmap holds at most 16M pixels). A start further out loses
// the cat's shape to rounding, and the walls then turn it into NaNs.
constexpr float kFarthestStart = 1e6f;

}  // namespace

void LoadArea(const std::string& fileName) {
    stage.area_tree = ReadDataFile(fileName);
    AreaSettings area = ReadAreaSettings(stage.area_tree.slot());
    if (!(std::fabs(area.posx) <= kFarthestStart && std::fabs(area.posy) <= kFarthestStart)) {
        LogStream() << "Area: " << fileName << " の posx, posy が遠すぎるので既定の位置にします。\n" << std::flush;
        area.posx = 2;
        area.posy = StartHeight(area);
    }
    stage.max_enemy = area.max_enemy;
    stage.next_enemy = 0;
    stage.area_type = area.type;
    stage.zoom = area.scale;
    stage.player = EnterLevel(CreateActor(actor_name::Zeda),
                              {.kind = SIDE_PLAYER, .mask = SIDE_ENEMY, .at = Vec2{area.posx, area.posy}});
}

bool SpawnEnemy(const std::string& name, float x, float y, float life, float scale) {
    Actor* enemy = EnterLevel(
        CreateActor(name),
        {.kind = SIDE_ENEMY, .mask = kEnemyMask, .size = scale, .at = Vec2{x, y}, .life = life, .update = true});
    if (!enemy) return false;
    spawnPopText(GameWords().spawn, Vec2{x, y}, scale * 0.5f, 1.0f, 1.0f, 1.0f);
    return true;
}

void SpawnStep() {
    int alive = CountEnemies();
    DataValue*& list = memberOf(stage.area_tree.slot(), "enemies");
    if (alive >= stage.max_enemy || stage.next_enemy >= list->size()) return;
    DataValue* entry = list->at(stage.next_enemy);
    stage.next_enemy += 1;  // an entry that cannot enter is used up all the same

    EnemyEntry e = ReadEnemyEntry(entry);
    if (!std::isfinite(e.x)) return;  // no position: a data error, skipped
    SpawnEnemy(e.name, ClampSpawnX(e.x), e.y, e.life, e.scale);
}
