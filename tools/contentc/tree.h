// tree.h -- turns an authored data-tree source (UTF-8, with # comment lines) into a game data file.
#pragma once
#include <string>

// Drops whole-line # comments, checks the syntax strictly (the game's reader
// forgives everything, so typos would pass silently there) and converts the
// text to CP932. On failure returns false with error "line N: what".
bool CompileTree(const std::string& utf8Source, std::string& cp932Out, std::string& error);

// For the game's own files (named by the output: "level", "msg" or "*.area"),
// the keys the game reads; a misspelt key would be ignored silently by the
// game. Empty error when every key is known or the file is of another kind.
std::string CheckGameKeys(const std::string& outName, const std::string& cp932);
