// area.cpp -- the area file: the player's start, the camera scale, the exit rule and the enemies let in one per tick.
#include "actors/actor.h"
#include "actors/effects.h"
#include "actors/factory.h"
#include "datatree/datatree.h"
#include "stage/stage.h"
#include "stage/stage_files.h"
#include "stage/terrain.h"

#include <algorithm>
#include <cmath>

DataValue* NewDataTree() { return new DataScalar; }

DataValue* ReadDataTree(const std::string& gameName) { return ReadDataFile(gameName).release(); }

// Halfway between floor and ceiling of the column under x; columns outside the
// terrain are clamped to its edge columns.
static float MiddleOfColumn(float x) {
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

void LoadArea(const std::string& fileName) {
    ReplaceTree(stage.area_tree, ReadDataTree(fileName));
    DataValue*& root = stage.area_tree;
    readValueOr(0.0f, stage.max_enemy, memberOf(root, "max_enemy"));
    stage.next_enemy = 0;
    readValueOr(0, stage.area_type, memberOf(root, "type"));
    float posx = 0;
    readValueOr(2, posx, memberOf(root, "posx"));
    float posy = 0;
    readValueOr(MiddleOfColumn(posx), posy, memberOf(root, "posy"));

    Actor* player = CreateActor("Zeda");
    player->kind = SIDE_PLAYER;
    player->mask = SIDE_ENEMY;
    player->placeAt(Vec2{posx, posy});
    stage.player = player;
    PushActor(player);

    readValueOr(40, stage.zoom, memberOf(root, "scale"));
}

bool SpawnEnemy(const std::string& name, float x, float y, float life, float scale) {
    Actor* enemy = CreateActor(name);
    if (!enemy) return false;
    enemy->kind = SIDE_ENEMY;
    enemy->mask = SIDE_PLAYER | 1;
    enemy->setSize(scale);
    enemy->placeAt(Vec2{x, y});
    enemy->life = life;
    enemy->update();
    PushActor(enemy);
    spawnPopText(u"ゴゴゴ", Vec2{x, y}, scale * 0.5f, 1.0f, 1.0f, 1.0f);
    return true;
}

void SpawnStep() {
    if (!stage.area_tree) return;
    int alive = CountEnemies();
    DataValue*& list = memberOf(stage.area_tree, "enemies");
    if (alive >= stage.max_enemy || stage.next_enemy >= list->size()) return;
    DataValue* entry = list->at(stage.next_enemy);
    stage.next_enemy += 1;  // an entry that cannot enter is used up all the same

    const std::string& name = entry->find("name")->text();
    float x = NAN;
    readValue(entry->find("x"), x);
    if (!std::isfinite(x)) return;  // no position: a data error, skipped
    float W = static_cast<float>(TerrainSegments());
    x = std::min(std::max(x, 0.0f), std::max(W - 2, 0.0f));
    float y = 0, life = 0, scale = 0;
    readValueOr(MiddleOfColumn(x), y, entry->find("y"));
    readValueOr(0.01f, life, entry->find("life"));
    readValueOr(1.0f, scale, entry->find("scale"));
    SpawnEnemy(name, x, y, life, scale);
}
