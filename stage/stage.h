// stage.h -- the running level: the one Stage record, its tick, area changes and drawing.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "datatree/datatree.h"
#include "shell/main_loop.h"

struct Actor;  // actors/actor.h

// StageState values; 1000 or more tells the frame function to leave the stage.
enum StageState : int {
    Playing = 0,
    GameOver = 1,
    Complete = 2,
    GameOverDone = 1001,
    CompleteDone = 1002,
};

constexpr int kStageTimeLimitMs = 180000;       // one limit for the whole level
constexpr int kStageTickMs = 1000 / FrameRate;  // one UpdateStage counts one tick: 20 ms
constexpr int kMessageShowMs = 2000;            // each queued message stays two seconds

// The running level. Actors read it: the player, the list they push to, the
// message queue and the shake.
struct Stage {
    Actor* player = nullptr;                     // also in actors; not owned separately
    std::vector<std::unique_ptr<Actor>> actors;  // every live actor, in creation order
    int area_index = 0;                          // 1-based; 0 before the first area
    int area_count = 0;                          // "area" of the level file
    int level = 0;                               // 1-based
    DataHolder msg_tree;                         // the level's message file
    DataHolder area_tree;                        // the current area file
    // A translation's lines, each list used in place of the original's when present.
    std::optional<std::vector<std::u16string>> gameover_lines;  // the level's closing lines after a game over
    std::optional<std::vector<std::u16string>> complete_lines;  // the level's closing lines after a clear
    std::optional<std::vector<std::u16string>> area_lines;      // the current area's timed lines
    unsigned next_enemy = 0;                                    // next entry of "enemies" to spawn
    int max_enemy = 0;                                          // most enemies alive at once
    int area_type = 0;                                          // exit rule: 0 at the right end, 1 also no enemies
    int elapsed_ms = 0;                                         // played in this level, kept across areas
    int area_ms = 0;                                            // played in this area
    int message_ms = 0;                                         // countdown of the front message
    std::deque<std::u16string> messages;                        // the message queue, front on screen
    int state = Playing;                                        // StageState
    unsigned end_index = 0;                                     // next "gameover"/"complete" line
    float zoom = 0;                                             // camera scale, pixels per world unit
    float roll = 0;                                             // camera roll, radians
    float shake = 0;                                            // vertical screen shake
    float shake_prev = 0;                                       // shake of the previous tick; actors kick it

    Stage() = default;
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
};

// The process-wide stage. It is the level its actors live in: as the process
// starts it installs its player, enemy count, actor list, message queue and
// shake as the actors' world (world/world.h).
extern Stage stage;
// True while a level runs; the title screen sets it after StartLevel.
extern bool stage_active;

// Starts level n (1-based): music, level and message files, the pictures hook,
// the first area.
void StartLevel(int n);
// The time limit of the running level, set by StartLevel: kStageTimeLimitMs, or a
// shorter one that tests give through the environment (tests/support/support.h).
int StageTimeLimitMs();
// Every picture level n can show, for a level of areaCount areas: the fixed
// pictures of play, then the parts of every enemy type its areas list, with
// what those can bring in (the last boss's summons, a SplitBubble's sheds).
std::vector<std::string> LevelPictures(int n, int areaCount);
// Called by StartLevel with LevelPictures, so that the front end can load them
// all before play; the stage itself never calls OpenGL. nullptr: nobody listens.
using LevelPicturesHook = void (*)(const std::vector<std::string>& pictures);
void SetLevelPicturesHook(LevelPicturesHook hook);
// Enters the next area, or Complete after the last one.
void NextArea();
// One game tick.
void UpdateStage();
// Draws the running stage and its HUD (needs a GL context).
void DrawStage();
// Appends an actor to stage.actors; the stage owns it from now on.
void PushActor(Actor* actor);
// Number of actors whose kind has SIDE_ENEMY.
int CountEnemies();
// Destroys every actor, empties the queue, switches the effect pools off, no player.
void ClearArea();
// Releases the stage's actors, messages and data trees (program exit).
void ReleaseStage();

// Area file and spawner.
// Reads the area file into stage.area_tree (keys as stage/area_keys.h lists
// them) and creates the player.
void LoadArea(const std::string& fileName);
// One tick of the spawner: at most one enemy enters.
void SpawnStep();
// Creates and places one enemy; false (nothing touched) for an unknown name.
bool SpawnEnemy(const std::string& name, float x, float y, float life, float scale);
