// puppet.h -- compiles one puppet description (parts, links, poses as placements) into model, part and pose files.
#pragma once
#include <string>

// Reads the description at sourcePath (UTF-8 data-tree text with # comment
// lines; its part pictures are the SVG files beside it, whose viewBox gives
// each picture's rectangle) and writes 0.model, one .part per part and one
// .pose per pose into outDir. Link lengths and pose distances are measured by
// the game's own puppet code from the placements. False with a message in
// error when the description is unusable; nothing is then left half-written.
bool CompilePuppet(const std::string& sourcePath, const std::string& outDir, std::string& error);
