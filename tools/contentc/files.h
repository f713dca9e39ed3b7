// files.h -- how contentc reads its sources and writes the data files.
#pragma once
#include <cstddef>
#include <string>

// The whole file; false when it cannot be opened.
bool ReadFile(const std::string& path, std::string& bytes);
// Writes through a temporary name so an interrupted build never leaves half a file.
bool WriteFile(const std::string& path, const void* data, size_t size);
inline bool WriteFile(const std::string& path, const std::string& bytes) {
    return WriteFile(path, bytes.data(), bytes.size());
}
