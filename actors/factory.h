// factory.h -- makes actors from their type names, as area files and summoning enemies name them.
#pragma once
#include <string_view>

struct Actor;
class PuppetEnemy;

// A new actor for the exact (case-sensitive) type name, or nullptr for an
// unknown name. Kind and mask are left to the caller.
Actor* CreateActor(std::string_view typeName);

// Constructs an enemy subclass whose model is already chosen; the factory loads
// the model and first pose around it.
using EnemyConstructor = PuppetEnemy* (*)();

// One entry of the factory table.
struct ActorType {
    const char* name;              // type name as area files write it
    EnemyConstructor construct;    // nullptr: the player, or a plain PuppetEnemy
    const char* model;             // model file, nullptr for the player
    const char* firstPose;         // first pose file
};
