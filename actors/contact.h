// contact.h -- the per-tick pass over the actor list: gravity, terrain, walls, actor pairs, updates, removal of the dead.
#pragma once
#include <memory>
#include <vector>

struct Actor;
struct Terrain;

// Runs the pass over `actors` in list order, reading the list by index so that
// actors appended meanwhile (shots, summoned enemies) take part in the same
// tick; then updates every actor and destroys those no longer alive.
void RunContactPass(std::vector<std::unique_ptr<Actor>>& actors, Terrain& terrain);
