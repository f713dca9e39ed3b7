// tree.h -- turns an authored data-tree source (UTF-8, with # comment lines) into a game data file.
#pragma once
#include <string>
#include <vector>

// One text (scalar) of a data-tree file and where it stands: its path
// ("words.dig", "messages[3]"), its bytes as the game reads them, its line.
struct TextAt {
    std::string path;
    std::string text;
    int line = 0;
};

// The source with every whole-line # comment made an empty line, so line
// numbers still match the source's.
std::string DropComments(const std::string& source);
// Checks the strict form (the game's reader forgives everything, so typos would
// pass silently there); on failure false with error "line N: what". With texts,
// lists every text of the file in order.
bool ScanTree(const std::string& text, std::string& error, std::vector<TextAt>* texts = nullptr);

// Drops whole-line # comments, checks the syntax strictly and converts the
// text to CP932 (the original's files). On failure returns false with error "line N: what".
bool CompileTree(const std::string& utf8Source, std::string& cp932Out, std::string& error);
// The same for a translation's files, which stay UTF-8: every line must be
// valid UTF-8, and the output is the source with its comments dropped.
bool CompileText(const std::string& utf8Source, std::string& utf8Out, std::string& error);

// For the game's own files (named by the output: "level", "msg" or "*.area"),
// the keys the game reads; a misspelt key would be ignored silently by the
// game. Empty error when every key is known or the file is of another kind.
std::string CheckGameKeys(const std::string& outName, const std::string& cp932);
