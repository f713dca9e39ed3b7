// fonts.h -- the process's registered font file, read by the text renderer to open its face.
#pragma once
#include <string>
#include <string_view>

// Remembers the font file (a game file name such as "data\mt_tare_small.ttf")
// for this process; a missing file is not an error, the renderer substitutes.
void RegisterFontFile(std::string_view gameName);
// Forgets the file if it is the one registered.
void UnregisterFontFile(std::string_view gameName);
std::string RegisteredFontFile();  // "" when none
