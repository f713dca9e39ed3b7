// scene.h -- fixture puppets and the flat tunnel, shared by the enemy tests and the enemy benchmark (no test framework).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The flat tunnel: 200 columns, ceiling near row 10, floor near row 50.
constexpr int kFixtureColumns = 200;
constexpr float kFixtureCeiling = 10.0f;
constexpr float kFixtureFloor = 50.0f;
// Parts of the last boss's fixture (its mouth is part 14); every other puppet has 3.
constexpr int kFixtureBossParts = 15;

// Writes a small puppet for every enemy type under root/data/puppets: parts with
// a soft and a hard hit circle, chained joints, and every pose file the type
// names, each pose slightly different. Ordinary enemies get `parts` parts, the
// last boss at least 15. Returns the game names of the pose files
// ("data\puppets\mask\w0.pose"), or an empty list when a file cannot be written.
std::vector<std::string> WriteFixturePuppets(const std::filesystem::path& root, int parts = 3);
// Builds the process-wide terrain as the flat tunnel.
void BuildFixtureTunnel();
