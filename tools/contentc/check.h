// check.h -- the modders' data checker: reads a data directory as the game would and lists its problems.
#pragma once
#include <string>
#include <vector>

// One line per problem, each starting with the game's name of the file
// ("data\levels\1\2.area: ..."). dataDir is the host path of the data folder.
std::vector<std::string> CheckDataDir(const std::string& dataDir);
