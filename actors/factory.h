// factory.h -- makes actors from their type names, as area files and summoning enemies name them.
#pragma once
#include <string_view>

struct Actor;
class PuppetEnemy;
struct ActorType;

// A new actor for the exact (case-sensitive) type name, or nullptr for an
// unknown name. Kind and mask are left to the caller.
Actor* CreateActor(std::string_view typeName);

// Builds one enemy of a table entry: constructs the class, then loadBody with
// the entry's model and first pose, then sets the type's own fields.
using EnemyConstructor = PuppetEnemy* (*)(const ActorType& type);

// One entry of the factory table (actors/factory.cpp); the player's entry has
// no constructor and no files.
struct ActorType {
    const char* name;            // type name as area files write it
    EnemyConstructor construct;  // nullptr only for "Zeda"
    const char* model;           // model file
    const char* firstPose;       // first pose file
};

// The usual constructor: a T with its body loaded. T derives from PuppetEnemy.
template <class T>
PuppetEnemy* MakeEnemy(const ActorType& type);
