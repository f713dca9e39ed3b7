// world.cpp -- the calls the stage installed, with what each means when no level is running.
#include "world/world.h"

namespace {
WorldHooks g_hooks;
}  // namespace

void SetWorldHooks(const WorldHooks& hooks) { g_hooks = hooks; }

bool WorldPlayerCentre(Vec2& at) { return g_hooks.playerCentre && g_hooks.playerCentre(at); }

int WorldEnemyCount() { return g_hooks.countEnemies ? g_hooks.countEnemies() : 0; }

bool WorldPushActor(Actor* actor) {
    if (!g_hooks.pushActor) return false;
    g_hooks.pushActor(actor);
    return true;
}

void WorldQueueMessage(std::u16string text) {
    if (g_hooks.queueMessage) g_hooks.queueMessage(std::move(text));
}

void WorldKickShake(float amount) {
    if (g_hooks.kickShake) g_hooks.kickShake(amount);
}
