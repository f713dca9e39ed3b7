// factory.cpp -- the one table of actor types: name, constructor, model and first pose.
#include "actors/factory.h"

#include "actors/boss_types.h"
#include "actors/enemy_types.h"
#include "actors/player.h"
#include "actors/puppet_enemy.h"

#include <iterator>

template <class T>
PuppetEnemy* MakeEnemy(const ActorType& type) {
    T* enemy = new T;
    enemy->loadBody(type.model, type.firstPose);
    return enemy;
}

// The hornet queen hangs limp from her root part for her whole life: nothing poses her again.
static PuppetEnemy* MakeHornetBoss(const ActorType& type) {
    PuppetEnemy* e = MakeEnemy<HornetBoss>(type);
    e->value = 0;
    e->puppet.flags &= ~Puppet::posed;
    return e;
}

static PuppetEnemy* MakeEgg(const ActorType& type) {
    PuppetEnemy* e = MakeEnemy<Egg>(type);
    e->counter = 300;
    return e;
}

static PuppetEnemy* MakeSplitBubble(const ActorType& type) {
    PuppetEnemy* e = MakeEnemy<SplitBubble>(type);
    e->counterF = 0;
    e->value = 0;
    return e;
}

// Searched in order; names are matched exactly, case included.
static const ActorType kActorTypes[] = {
    {"Zeda", nullptr, nullptr, nullptr},
    {"Mask", MakeEnemy<Mask>, "data\\puppets\\mask\\0.model", "data\\puppets\\mask\\normal.pose"},
    {"Knight", MakeEnemy<Knight>, "data\\puppets\\knight\\0.model", "data\\puppets\\knight\\normal.pose"},
    {"Naganeko", MakeEnemy<Naganeko>, "data\\puppets\\naganeko\\0.model", "data\\puppets\\naganeko\\normal.pose"},
    {"Pot", MakeEnemy<Pot>, "data\\puppets\\pot\\0.model", "data\\puppets\\pot\\normal.pose"},
    {"Stump", MakeEnemy<Stump>, "data\\puppets\\stump\\0.model", "data\\puppets\\stump\\normal.pose"},
    {"Clay", MakeEnemy<Clay>, "data\\puppets\\clay\\0.model", "data\\puppets\\clay\\normal.pose"},
    {"Egg", MakeEgg, "data\\puppets\\egg\\0.model", "data\\puppets\\egg\\0.pose"},
    {"HornetBoss", MakeHornetBoss, "data\\puppets\\hornetboss\\0.model", "data\\puppets\\hornetboss\\0.pose"},
    {"Imo", MakeEnemy<Imo>, "data\\puppets\\imo\\0.model", "data\\puppets\\imo\\normal.pose"},
    {"Bubble", MakeEnemy<Bubble>, "data\\puppets\\bubble\\0.model", "data\\puppets\\bubble\\normal.pose"},
    {"SplitBubble", MakeSplitBubble, "data\\puppets\\bubble\\0.model", "data\\puppets\\bubble\\normal.pose"},
    {"Hornet", MakeEnemy<Hornet>, "data\\puppets\\hornet\\0.model", "data\\puppets\\hornet\\normal.pose"},
    {"Pinoko", MakeEnemy<Pinoko>, "data\\puppets\\pinoko\\0.model", "data\\puppets\\pinoko\\normal.pose"},
    {"LastBoss", MakeEnemy<LastBoss>, "data\\puppets\\lastboss\\0.model", "data\\puppets\\lastboss\\normal.pose"},
};

Actor* CreateActor(std::string_view typeName) {
    for (const ActorType& type : kActorTypes) {
        if (typeName != type.name) continue;
        if (!type.construct) return new PlayerCat;
        PuppetEnemy* enemy = type.construct(type);
        if (enemy) enemy->typeName = type.name;
        return enemy;
    }
    return nullptr;
}
