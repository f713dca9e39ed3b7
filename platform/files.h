// files.h -- game file names are byte strings with backslashes; this turns them
// into host paths at the moment a file is opened.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// "data\levels\1\level" -> "data/levels/1/level".
std::string NativePath(std::string_view gameName);
// fopen on the native path of a game file name.
std::FILE* OpenGameFile(std::string_view gameName, const char* mode);
// Reads a whole file by its game name. False (and contents empty) when it is
// missing, unreadable or larger than maxBytes, so a hostile file cannot make
// the game allocate without bound.
bool ReadGameFile(std::string_view gameName, std::string& contents, std::size_t maxBytes = 64u << 20);
