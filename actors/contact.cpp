// contact.cpp -- the per-tick pass over the actor list: gravity, terrain, walls, actor pairs, updates, removal.
#include "actors/contact.h"
#include <cmath>
#include "actors/actor.h"
#include "world/terrain.h"

namespace {

// The list is read by index throughout: actors may append to it (shots,
// summons) from inside any call, which can move its storage.
HitCircle CircleAt(Actor& actor, size_t k) { return actor.circleList()[k]; }

void TerrainContacts(Actor& a, Terrain& terrain) {
    for (size_t k = 0; k < a.circleList().size(); ++k) {
        HitCircle c = CircleAt(a, k);
        const int column = ColumnOf(c.x);
        const TerrainLine f = FloorLine(column, terrain);
        float pen = f.a * c.x + f.b * c.y - f.d - c.radius;
        if (pen < 0.0f) a.hitFloor(static_cast<int>(k), terrain, column, -pen);
        if (k >= a.circleList().size()) break;
        c = CircleAt(a, k);
        const TerrainLine up = CeilingLine(column, terrain);
        pen = up.a * c.x + up.b * c.y - up.d - c.radius;
        if (pen < 0.0f) a.hitCeiling(static_cast<int>(k), terrain, column, -pen);
    }
}

void WallContacts(Actor& a, Terrain& terrain) {
    const TerrainLine left{1.0f, 0.0f, 0.0f};
    for (size_t k = 0; k < a.circleList().size(); ++k) {
        const HitCircle c = CircleAt(a, k);
        const float pen = c.x - c.radius;
        if (pen < 0.0f) a.hitWall(static_cast<int>(k), &left, -pen);
    }
    const float right = static_cast<float>(TerrainSegments(terrain) - 1);
    const TerrainLine rightWall{-1.0f, 0.0f, -right};
    for (size_t k = 0; k < a.circleList().size(); ++k) {
        const HitCircle c = CircleAt(a, k);
        const float pen = right - c.x - c.radius;
        if (pen < 0.0f) a.hitWall(static_cast<int>(k), &rightWall, -pen);
    }
}

// Every overlapping circle pair of two actors whose sides meet; the side bits
// are read at each call, so an actor that drops out (kind 0) mid-pair stops meeting.
void PairContacts(Actor& a, Actor& b) {
    if ((a.mask & b.kind) == 0 && (b.mask & a.kind) == 0) return;
    const std::vector<HitCircle>* as = &a.circleList();
    const std::vector<HitCircle>* bs = &b.circleList();
    for (size_t k = 0; k < as->size(); ++k) {
        for (size_t l = 0; l < bs->size() && k < as->size(); ++l) {
            const HitCircle& ca = (*as)[k];
            const HitCircle& cb = (*bs)[l];
            const float reach = ca.radius + cb.radius;
            const float dx = ca.x - cb.x, dy = ca.y - cb.y;
            // The distance is never below |dx| or |dy|, so this skips the square
            // root without changing a single outcome.
            if (!(std::fabs(dx) < reach && std::fabs(dy) < reach)) continue;
            if (!(std::sqrt(dx * dx + dy * dy) < reach)) continue;
            if ((a.mask & b.kind) != 0) a.touch(static_cast<int>(k), b, static_cast<int>(l));
            as = &a.circleList();  // a touch may have rebuilt either list
            bs = &b.circleList();
            if ((b.mask & a.kind) != 0 && l < bs->size() && k < as->size())
                b.touch(static_cast<int>(l), a, static_cast<int>(k));
            as = &a.circleList();
            bs = &b.circleList();
        }
    }
}

}  // namespace

void RunContactPass(std::vector<std::unique_ptr<Actor>>& actors, Terrain& terrain) {
    for (size_t i = 0; i < actors.size(); ++i) {
        Actor& a = *actors[i];
        a.push(Vec2{0.0f, 0.005f});  // gravity of one tick; y grows downward
        TerrainContacts(a, terrain);
        WallContacts(a, terrain);
        for (size_t j = i + 1; j < actors.size(); ++j) PairContacts(a, *actors[j]);
    }
    for (size_t i = 0; i < actors.size(); ++i) actors[i]->update();
    for (size_t i = 0; i < actors.size();) {
        if (actors[i]->isAlive())
            ++i;
        else
            actors.erase(actors.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
