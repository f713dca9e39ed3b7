// stage.cpp -- the running level: starting it, moving from area to area, the tick, game over and completion.
#include "stage/stage.h"

#include "actors/actor.h"
#include "actors/contact.h"
#include "actors/effects.h"
#include "actors/factory.h"
#include "audio/audio.h"
#include "datatree/datatree.h"
#include "language/language.h"
#include "shell/input.h"
#include "shell/log.h"
#include "stage/area_keys.h"
#include "stage/message.h"
#include "world/assets.h"
#include "world/terrain.h"
#include "world/words.h"
#include "world/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

Stage stage;
bool stage_active = false;

// Below this the player counts as out of life.
constexpr float kGameOverLife = 0.0001f;

namespace {

// A level's file name from one of the patterns of world/assets.h.
std::string LevelFileName(const char* pattern, int level, int area = 0) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, level, area);
    return name;
}

int g_timeLimitMs = kStageTimeLimitMs;

// Tests that play a real game over in seconds shorten the limit with this variable:
// whole milliseconds from 1 to the game's own limit. Anything else keeps the limit.
int TimeLimitFromEnvironment() {
    const char* text = std::getenv("ZUBRAVEL_TEST_TIME_LIMIT_MS");
    if (!text || !*text) return kStageTimeLimitMs;
    long ms = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return kStageTimeLimitMs;
        ms = ms * 10 + (*c - '0');
        if (ms > kStageTimeLimitMs) return kStageTimeLimitMs;
    }
    return ms > 0 ? static_cast<int>(ms) : kStageTimeLimitMs;
}

// What the stage shows its actors of itself (world/world.h).
bool PlayerCentreOfStage(Vec2& at) {
    if (!stage.player) return false;
    at = Vec2{stage.player->centerX, stage.player->centerY};
    return true;
}
void QueueLineOfActor(std::u16string text) { QueueMessage(std::move(text)); }
void KickShake(float amount) { stage.shake_prev = amount; }

const bool kWorldInstalled = [] {
    SetWorldHooks({.playerCentre = PlayerCentreOfStage,
                   .countEnemies = CountEnemies,
                   .pushActor = PushActor,
                   .queueMessage = QueueLineOfActor,
                   .kickShake = KickShake});
    return true;
}();

LevelPicturesHook g_levelPictures = nullptr;

// Levels have a handful of areas; a level file that claims more has only its
// first ones looked at ahead, so that it cannot make the start read for ever.
constexpr int kMaxAreasLookedAhead = 64;

}  // namespace

void SetLevelPicturesHook(LevelPicturesHook hook) { g_levelPictures = hook; }

std::vector<std::string> LevelPictures(int n, int areaCount) {
    std::vector<std::string> pictures;
    auto add = [&](const std::string& name) {
        if (std::find(pictures.begin(), pictures.end(), name) == pictures.end()) pictures.push_back(name);
    };
    for (const char* picture : kPictures)
        if (std::string_view(picture) != kPictureTitle) add(picture);
    std::vector<std::string> listed;
    for (int area = 1; area <= std::min(areaCount, kMaxAreasLookedAhead); ++area) {
        DataHolder tree = ReadDataFile(LevelFileName(kAreaFilePattern, n, area));
        DataValue*& enemies = memberOf(tree.slot(), "enemies");
        for (uint32_t i = 0; i < enemies->size(); ++i) listed.push_back(ReadEnemyEntry(enemies->at(i)).name);
    }
    for (const std::string& type : TypesThatCanAppear(listed))
        for (const std::string& picture : PicturesOf(*FindActorType(type))) add(picture);
    return pictures;
}

void StartLevel(int n) {
    g_timeLimitMs = TimeLimitFromEnvironment();
    PlayMusic(kTuneLevel, -1);
    stage.level = n;
    std::string levelFile = LevelFileName(kLevelFilePattern, n);
    DataHolder levelTree = ReadDataFile(levelFile);
    stage.msg_tree = ReadDataFile(LevelFileName(kMessageFilePattern, n));
    stage.gameover_lines.reset();
    stage.complete_lines.reset();
    if (CurrentLanguage() != kOriginalLanguage) {
        TranslationFile text(TranslationFileName(kMessageTextPattern, n));
        stage.gameover_lines = text.Lines("gameover");
        stage.complete_lines = text.Lines("complete");
    }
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
    if (g_levelPictures) g_levelPictures(LevelPictures(n, stage.area_count));
    NextArea();
}

int StageTimeLimitMs() { return g_timeLimitMs; }

void NextArea() {
    float carried = 1.0f;
    if (stage.area_index != 0) {
        float life = stage.player ? stage.player->life : 0.0f;
        carried = life >= 0 ? life : 0.0f;  // also turns a NaN life into 0
    }
    if (stage.area_index >= stage.area_count) {
        PlayMusic(kTuneComplete, 1);
        stage.state = Complete;  // the last area stays on screen, frozen
        return;
    }
    stage.area_index += 1;
    if (stage.area_index == stage.area_count) PlayMusic(kTuneLastArea, -1);
    ClearArea();
    BuildTerrain(LevelFileName(kAreaBitmapPattern, stage.level, stage.area_index));
    LoadArea(LevelFileName(kAreaFilePattern, stage.level, stage.area_index));
    stage.area_lines.reset();
    if (CurrentLanguage() != kOriginalLanguage)
        stage.area_lines =
            TranslationFile(TranslationFileName(kAreaTextPattern, stage.level, stage.area_index)).Lines("messages");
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
    DataValue*& lines = memberOf(stage.msg_tree.slot(), over ? "gameover" : "complete");
    const auto& translated = over ? stage.gameover_lines : stage.complete_lines;
    bool clicked = MouseButtonAgo(MOUSE_LEFT, 1) && !MouseButtonAgo(MOUSE_LEFT, 0);
    if (!clicked) return;
    if (stage.end_index < (translated ? translated->size() : lines->size())) {
        ClearMessages();
        if (translated)
            QueueLine((*translated)[stage.end_index]);
        else
            QueueMessage(lines->at(stage.end_index)->text());
        stage.end_index += 1;
    } else if (over) {
        stage.elapsed_ms = g_timeLimitMs;  // a lost level leaves no time to keep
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

    stage.elapsed_ms += kStageTickMs;
    stage.area_ms += kStageTickMs;
    stage.message_ms -= kStageTickMs;
    MessageCountdown();

    int W = TerrainSegments();
    if (stage.player && stage.player->centerX >= static_cast<float>(W - 3)) {
        if (stage.area_type == 0 || (stage.area_type == 1 && CountEnemies() == 0)) {
            NextArea();
            return;
        }
    }

    float life = stage.player ? stage.player->life : 0.0f;
    if (life < 0 || !(life > kGameOverLife) || stage.elapsed_ms >= g_timeLimitMs) {
        PlayMusic(kTuneGameOver, 1);
        stage.state = GameOver;
        QueueMessage(std::u16string(GameWords().gameOver));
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

void ReleaseStage() {
    ClearArea();
    stage.msg_tree = DataHolder();
    stage.area_tree = DataHolder();
    stage.gameover_lines.reset();
    stage.complete_lines.reset();
    stage.area_lines.reset();
}
