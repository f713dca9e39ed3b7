// factory.cpp -- the one table of actor types: name, constructor, model, first pose and behaviour tables.
#include "actors/factory.h"
#include "actors/boss_types.h"
#include "actors/enemy_types.h"
#include "actors/player.h"
#include "actors/puppet_enemy.h"
#include "puppet/puppet.h"
#include "world/world.h"

#include <algorithm>

template <class T>
PuppetEnemy* MakeEnemy(const ActorType& type) {
    // The new object goes back to the caller, who owns it. loadBody reads the entry's model and
    // first pose before any type-specific setup below.
    T* enemy = new T;
    enemy->loadBody(type.model, type.firstPose);
    return enemy;
}

namespace {

// The hornet queen hangs limp from her root part for her whole life: nothing poses her again.
PuppetEnemy* MakeHornetBoss(const ActorType& type) {
    PuppetEnemy* e = MakeEnemy<HornetBoss>(type);
    e->value = 0;
    // Clearing posed after loadBody leaves her limp from the first tick.
    e->puppet.flags &= ~Puppet::posed;
    return e;
}

PuppetEnemy* MakeEgg(const ActorType& type) {
    PuppetEnemy* e = MakeEnemy<Egg>(type);
    // Starts Egg's rest countdown, so the first limp spell begins about 300 ticks in, on a
    // grounded tick.
    e->counter = 300;
    return e;
}

PuppetEnemy* MakeSplitBubble(const ActorType& type) {
    PuppetEnemy* e = MakeEnemy<SplitBubble>(type);
    // With best life and mark both zero, the first update with positive life records it and sets
    // the shed mark to half of it.
    e->counterF = 0;
    e->value = 0;
    return e;
}

// The player's entry uses this, and its first pose is null too, so PoseFilesOf on it yields an
// empty list.
CycleTables NoTables() { return {}; }

namespace an = actor_name;

// Searched in order; names are matched exactly, case included.
const ActorType kActorTypes[] = {
    {an::Zeda, nullptr, nullptr, nullptr, NoTables},
    {an::Mask, MakeEnemy<Mask>, "data\\puppets\\mask\\0.model", "data\\puppets\\mask\\normal.pose", Mask::tables},
    {an::Knight, MakeEnemy<Knight>, "data\\puppets\\knight\\0.model", "data\\puppets\\knight\\normal.pose",
     Knight::tables},
    {an::Naganeko, MakeEnemy<Naganeko>, "data\\puppets\\naganeko\\0.model", "data\\puppets\\naganeko\\normal.pose",
     Naganeko::tables},
    {an::Pot, MakeEnemy<Pot>, "data\\puppets\\pot\\0.model", "data\\puppets\\pot\\normal.pose", Pot::tables},
    {an::Stump, MakeEnemy<Stump>, "data\\puppets\\stump\\0.model", "data\\puppets\\stump\\normal.pose", Stump::tables},
    {an::Clay, MakeEnemy<Clay>, "data\\puppets\\clay\\0.model", "data\\puppets\\clay\\normal.pose", Clay::tables},
    {an::Egg, MakeEgg, "data\\puppets\\egg\\0.model", "data\\puppets\\egg\\0.pose", Egg::tables},
    {an::HornetBoss, MakeHornetBoss, "data\\puppets\\hornetboss\\0.model", "data\\puppets\\hornetboss\\0.pose",
     HornetBoss::tables},
    {an::Imo, MakeEnemy<Imo>, "data\\puppets\\imo\\0.model", "data\\puppets\\imo\\normal.pose", Imo::tables},
    {an::Bubble, MakeEnemy<Bubble>, "data\\puppets\\bubble\\0.model", "data\\puppets\\bubble\\normal.pose",
     Bubble::tables},
    {an::SplitBubble, MakeSplitBubble, "data\\puppets\\bubble\\0.model", "data\\puppets\\bubble\\normal.pose",
     SplitBubble::tables, kSplitBubbleSheds},
    {an::Hornet, MakeEnemy<Hornet>, "data\\puppets\\hornet\\0.model", "data\\puppets\\hornet\\normal.pose",
     Hornet::tables},
    {an::Pinoko, MakeEnemy<Pinoko>, "data\\puppets\\pinoko\\0.model", "data\\puppets\\pinoko\\normal.pose",
     Pinoko::tables},
    {an::LastBoss, MakeEnemy<LastBoss>, "data\\puppets\\lastboss\\0.model", "data\\puppets\\lastboss\\normal.pose",
     LastBoss::tables, kLastBossSummons},
};

}  // namespace

Actor* CreateActor(std::string_view typeName) {
    const ActorType* type = FindActorType(typeName);
    if (!type) return nullptr;
    // Only the player's entry lacks a constructor, so it becomes a PlayerCat. typeName is set only
    // on enemies, from the table's static string.
    if (!type->construct) return new PlayerCat;
    PuppetEnemy* enemy = type->construct(*type);
    if (enemy) enemy->typeName = type->name;
    return enemy;
}

std::span<const ActorType> ActorTypes() { return kActorTypes; }

std::vector<std::string> PoseFilesOf(const ActorType& type) {
    std::vector<std::string> poses;
    auto add = [&](const char* pose) {
        // Null poses from rows without one are skipped, and the linear search keeps only the first
        // occurrence. For Knight this gives normal, a0, a2, a1, n0 and a3: six files, walk rows
        // before charge rows.
        if (pose && std::find(poses.begin(), poses.end(), pose) == poses.end()) poses.emplace_back(pose);
    };
    add(type.firstPose);
    for (std::span<const CycleRow> table : type.tables())
        for (const CycleRow& row : table) add(row.pose);
    return poses;
}

const ActorType* FindActorType(std::string_view typeName) {
    // A linear search where the first exact match wins; string_view compares the text, not the
    // pointer.
    for (const ActorType& type : kActorTypes)
        if (typeName == type.name) return &type;
    return nullptr;
}

std::vector<std::string> TypesThatCanAppear(std::span<const std::string> listed) {
    std::vector<std::string> types;
    auto add = [&](std::string_view name) {
        if (FindActorType(name) && std::find(types.begin(), types.end(), name) == types.end()) types.emplace_back(name);
    };
    for (const std::string& name : listed) add(name);
    // Grows while it is walked: what a summons brings is added behind it.
    for (size_t i = 0; i < types.size(); ++i)
        for (const char* brought : FindActorType(types[i])->brings) add(brought);
    return types;
}

std::vector<std::string> PicturesOf(const ActorType& type) {
    std::vector<std::string> pictures;
    // The player has no model, so its list is empty. Otherwise a throwaway Puppet loads the model,
    // and each non-empty texture path is kept once, in part order.
    if (!type.model) return pictures;
    Puppet puppet;
    loadModel(puppet, type.model);
    for (const PuppetPart& part : puppet.parts)
        if (!part.texturePath.empty() &&
            std::find(pictures.begin(), pictures.end(), part.texturePath) == pictures.end())
            pictures.push_back(part.texturePath);
    return pictures;
}

Actor* EnterLevel(Actor* actor, const Arrival& how) {
    if (!actor) return nullptr;
    actor->kind = how.kind;
    actor->mask = how.mask;
    actor->setSize(how.size);
    actor->placeAt(how.at);
    // Zero vectors skip the call. Life is set after move and push and before the optional update,
    // which therefore sees the given life.
    if (how.move.x != 0 || how.move.y != 0) actor->move(how.move);
    if (how.push.x != 0 || how.push.y != 0) actor->push(how.push);
    actor->life = how.life;
    if (how.update) actor->update();
    // When this returns null the actor has already been deleted. Fire in the player ignores the
    // result for that reason.
    if (WorldPushActor(actor)) return actor;
    delete actor;  // no level to live in
    return nullptr;
}
