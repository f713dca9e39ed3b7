// files.cpp -- contentc's file reading and all-or-nothing writing.
#include "tools/contentc/files.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// The stream is opened in binary mode, so line endings reach the caller unchanged. An empty file
// still returns true, with empty bytes.
bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

// The temporary file sits next to the target, so it is in the same folder when renamed. The inner
// scope closes the stream so the bytes are flushed before the rename.
bool WriteFile(const std::string& path, const void* data, size_t size) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}
