// factory.h -- makes actors from their type names, and the one table of what each type loads.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "actors/enemy_cycle.h"
#include "shell/vec2.h"

struct Actor;
class PuppetEnemy;
struct ActorType;

// Type names as area files write them; the factory table and every summoner use these.
namespace actor_name {
inline constexpr char Zeda[] = "Zeda";
inline constexpr char Mask[] = "Mask";
inline constexpr char Knight[] = "Knight";
inline constexpr char Naganeko[] = "Naganeko";
inline constexpr char Pot[] = "Pot";
inline constexpr char Stump[] = "Stump";
inline constexpr char Clay[] = "Clay";
inline constexpr char Egg[] = "Egg";
inline constexpr char HornetBoss[] = "HornetBoss";
inline constexpr char Imo[] = "Imo";
inline constexpr char Bubble[] = "Bubble";
inline constexpr char SplitBubble[] = "SplitBubble";
inline constexpr char Hornet[] = "Hornet";
inline constexpr char Pinoko[] = "Pinoko";
inline constexpr char LastBoss[] = "LastBoss";
}  // namespace actor_name

// A new actor for the exact (case-sensitive) type name, or nullptr for an
// unknown name. Kind and mask are left to the caller.
Actor* CreateActor(std::string_view typeName);

// Builds one enemy of a table entry: constructs the class, then loadBody with
// the entry's model and first pose, then sets the type's own fields.
using EnemyConstructor = PuppetEnemy* (*)(const ActorType& type);

// One entry of the factory table (actors/factory.cpp); the player's entry has
// no constructor and no files. It is also the manifest of what the type loads.
struct ActorType {
    const char* name;                          // type name as area files write it
    EnemyConstructor construct;                // nullptr only for the player
    const char* model;                         // model file; its folder holds the parts and poses
    const char* firstPose;                     // first pose file
    CycleTables (*tables)();                   // the behaviour's cycle tables, whose rows load the other poses
    std::span<const char* const> brings = {};  // the types it can bring into the level (summons, sheds)
};

// The factory table, in the order CreateActor searches it.
std::span<const ActorType> ActorTypes();
// Every pose file the type can load: the first pose, then each row's pose, once each.
std::vector<std::string> PoseFilesOf(const ActorType& type);
// The table's entry for a type name, or nullptr.
const ActorType* FindActorType(std::string_view typeName);
// Every type that can appear where these are listed: the listed ones, then
// what each can bring in, and what those bring, once each in that order;
// names the table does not know are left out.
std::vector<std::string> TypesThatCanAppear(std::span<const std::string> listed);
// The picture files of a type's parts, as its model names them (the model and
// part files are read; no OpenGL). Empty for the player, whose pictures are fixed.
std::vector<std::string> PicturesOf(const ActorType& type);

// The usual constructor: a T with its body loaded. T derives from PuppetEnemy.
template <class T>
PuppetEnemy* MakeEnemy(const ActorType& type);

// How a new actor enters the level, applied in this order: sides, size, place,
// a move (kept as velocity) and a push (becomes velocity) unless zero, life, and
// one update when asked, so that an enemy's circles stand where it was placed.
struct Arrival {
    int32_t kind = 0;
    int32_t mask = 0;
    float size = 1.0f;
    Vec2 at{};
    Vec2 move{};
    Vec2 push{};
    float life = 1.0f;
    bool update = false;
};
// Sets the actor up as `how` says and hands it to the level. Returns it, or
// nullptr (and the actor is deleted) when it is null or no level takes it.
Actor* EnterLevel(Actor* actor, const Arrival& how);
