// tree.h -- turns an authored data-tree source (UTF-8, with # comment lines) into a game data file.
#pragma once
#include <string>

// Drops whole-line # comments, checks the syntax strictly (the game's reader
// forgives everything, so typos would pass silently there) and converts the
// text to CP932. On failure returns false with error "line N: what".
bool CompileTree(const std::string& utf8Source, std::string& cp932Out, std::string& error);
