// stage.cpp -- the running level: starting it, moving from area to area, the tick, game over and completion.
#include "stage/stage.h"

#include "actors/actor.h"
#include "actors/contact.h"
#include "actors/effects.h"
#include "audio/audio.h"
#include "datatree/datatree.h"
#include "shell/input.h"
#include "shell/log.h"
#include "stage/message.h"
#include "stage/stage_files.h"
#include "stage/terrain.h"

#include <algorithm>
#include <cstdio>
#include <string>

Stage stage;
bool stage_active = false;

// Below this the player counts as out of life.
constexpr float GAME_OVER_LIFE = 0.0001f;

std::string StageFileName(const char* pattern, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

void ReplaceTree(DataValue*& root, DataValue* fresh) {
    delete root;
    root = fresh;
}

void StartLevel(int n) {
    PlayMusic("data\\ms\\01_doukutsu.mid", -1);
    stage.level = n;
    std::string levelFile = StageFileName("data\\levels\\%d\\level", n, 0);
    // Held by value so that an area that fails to load does not leak it.
    DataHolder levelTree = ReadDataFile(levelFile);
    ReplaceTree(stage.msg_tree, ReadDataTree(StageFileName("data\\levels\\%d\\msg", n, 0)));
    stage.player = nullptr;
    stage.area_count = 0;
    readValue(memberOf(levelTree.slot(), "area"), stage.area_count);
    if (stage.area_count < 1) {
        // A level needs one area at least: with none, the HUD would have no player to read.
        LogStream() << "Level: " << levelFile << " の area が 1 未満なので 1 とします。\n" << std::flush;
        stage.area_count = 1;
    }
    stage.elapsed_ms = 0;
    stage.area_index = 0;
    NextArea();
}

void NextArea() {
    float carried = 1.0f;
    if (stage.area_index != 0) {
        float life = stage.player ? stage.player->life : 0.0f;
        carried = life >= 0 ? life : 0.0f;  // also turns a NaN life into 0
    }
    if (stage.area_index >= stage.area_count) {
        PlayMusic("data\\ms\\fx02.mid", 1);
        stage.state = Complete;  // the last area stays on screen, frozen
        return;
    }
    stage.area_index += 1;
    if (stage.area_index == stage.area_count) PlayMusic("data\\ms\\battle02.mid", -1);
    ClearArea();
    BuildTerrain(StageFileName("data\\levels\\%d\\%d.bmp", stage.level, stage.area_index));
    LoadArea(StageFileName("data\\levels\\%d\\%d.area", stage.level, stage.area_index));
    stage.message_ms = -1;
    stage.state = Playing;
    stage.end_index = 0;
    stage.area_ms = 0;
    stage.roll = 0;
    stage.shake = 0;
    stage.shake_prev = 0;
    if (stage.player) stage.player->life = carried;
    UpdateStage();
}

// The closing lines after a game over or a completion, one per click.
static void StepEndSequence() {
    bool over = stage.state == GameOver;
    if (over) {
        stage.zoom += 2;
        stage.roll += 0.05f;
    } else {
        stage.zoom += 1;
    }
    stage.zoom = std::min(stage.zoom, 300.0f);
    if (!stage.msg_tree) stage.msg_tree = NewDataTree();
    DataValue*& lines = memberOf(stage.msg_tree, over ? "gameover" : "complete");
    bool clicked = MouseButtonAgo(MOUSE_LEFT, 1) && !MouseButtonAgo(MOUSE_LEFT, 0);
    if (!clicked) return;
    if (stage.end_index < lines->size()) {
        ClearMessages();
        QueueMessage(lines->at(stage.end_index)->text());
        stage.end_index += 1;
    } else if (over) {
        stage.elapsed_ms = STAGE_TIME_LIMIT_MS;  // a lost level leaves no time to keep
        stage.state = GameOverDone;
    } else {
        stage.state = CompleteDone;
    }
}

// The player pointer must not outlive its actor, whatever the pass removed.
static void CheckPlayer() {
    if (!stage.player) return;
    for (const auto& a : stage.actors)
        if (a.get() == stage.player) return;
    stage.player = nullptr;
}

void UpdateStage() {
    if (stage.state == GameOver || stage.state == Complete) StepEndSequence();
    if (stage.state != Playing) return;

    float shakeNew = (stage.shake + (stage.shake - stage.shake_prev)) * 0.8f;
    stage.shake_prev = stage.shake;
    stage.shake = shakeNew;

    StepEffects();
    StepTerrain();
    RunContactPass(stage.actors, GameTerrain);
    CheckPlayer();

    TimedMessages();
    SpawnStep();

    stage.elapsed_ms += STAGE_TICK_MS;
    stage.area_ms += STAGE_TICK_MS;
    stage.message_ms -= STAGE_TICK_MS;
    MessageCountdown();

    int W = TerrainSegments();
    if (stage.player && stage.player->centerX >= static_cast<float>(W - 3)) {
        if (stage.area_type == 0 || (stage.area_type == 1 && CountEnemies() == 0)) {
            NextArea();
            return;
        }
    }

    float life = stage.player ? stage.player->life : 0.0f;
    if (life < 0 || !(life > GAME_OVER_LIFE) || stage.elapsed_ms >= STAGE_TIME_LIMIT_MS) {
        PlayMusic("data\\ms\\fx01.mid", 1);
        stage.state = GameOver;
        QueueMessage(std::u16string(u"あー\u3000おわった"));
    }
}

void PushActor(Actor* actor) {
    if (actor) stage.actors.emplace_back(actor);
}

int CountEnemies() {
    int n = 0;
    for (const auto& a : stage.actors)
        if (a->kind & SIDE_ENEMY) ++n;
    return n;
}

void ClearArea() {
    stage.player = nullptr;
    stage.actors.clear();
    ClearMessages();
    ClearEffects();
}

Stage::~Stage() {
    actors.clear();
    delete msg_tree;
    delete area_tree;
}

void ReleaseStage() {
    ClearArea();
    delete stage.msg_tree;
    stage.msg_tree = nullptr;
    delete stage.area_tree;
    stage.area_tree = nullptr;
}
