// translation.h -- what a translation's files may hold, for the compiler that builds them and the checker that reads them installed.
#pragma once
#include <string>
#include <vector>

#include "datatree/datatree.h"
#include "language/language.h"

// The files of data\lang\<code>: the game's own words, a level's closing lines, an area's lines.
enum class TranslationFileKind { Strings, LevelMessages, AreaText, Other };

// A translation file's kind by its name: "strings", "msg", "K.text".
TranslationFileKind TranslationFileKindOf(const std::string& fileName);

// What the game could not use in a translation file, one line each: keys it does
// not read, values of the wrong kind, entries past the ones it shows, empty words
// and a clear-time text without one "%d". With `complete`, the texts it asks
// for that are missing as well (each would fall back to the original).
std::vector<std::string> TranslationProblems(TranslationFileKind kind, DataValue*& root, bool complete);

// Where the text at a path of such a file is shown ("messages[3]": the message
// window); false for a path the game does not read.
bool TranslationTextPlace(TranslationFileKind kind, const std::string& path, TextPlace& place);
