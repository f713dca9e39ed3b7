// support.h -- helpers of the content tests: running commands, reading files, walking folders.
#pragma once
#include "support/support.h"

#include <string>
#include <vector>

struct CommandResult {
    int status = -1;     // exit status, -1 when the command could not run
    std::string output;  // stdout and stderr together
};

// Runs argv without a shell; output of both streams is collected.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& workDir = "");
using zubtest::ReadBytes;
void WriteBytes(const std::string& path, const std::string& bytes);
// Regular files below dir, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& dir);
// A fresh empty folder under the system's temporary folder, removed by the caller.
std::string MakeTempDir();
void RemoveTree(const std::string& dir);

// Where things are.
std::string DataDir();       // the built data directory
std::string ContentDir();    // content/ sources
std::string ContentcPath();  // the contentc binary
