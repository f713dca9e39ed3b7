// stage_files.h -- inside the stage: file names of a level and reading its data-tree files.
#pragma once
#include <string>

struct DataValue;

// The game file name from a pattern such as "data\levels\%d\%d.area".
std::string StageFileName(const char* pattern, int a, int b);
// A fresh root: an empty scalar, as a loader starts from.
DataValue* NewDataTree();
// Parses a whole data-tree file into a new root; a missing or oversized file
// gives an empty root. The caller owns the result.
DataValue* ReadDataTree(const std::string& gameName);
// Deletes root and takes fresh in its place.
void ReplaceTree(DataValue*& root, DataValue* fresh);
