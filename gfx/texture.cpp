// texture.cpp -- the texture cache: PNG files uploaded once, looked up by file name on every draw.
#include "gfx/texture.h"

#include "gfx/image.h"
#include "platform/files.h"
#include "shell/log.h"

#include <GL/gl.h>

#include <map>
#include <sstream>
#include <string>

namespace {

// Ordered by file name, byte for byte; std::less<> finds a name without building a string.
std::map<std::string, GLuint, std::less<>> textureCache;

void SetTextureParameters(GLuint name) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Reads the file into the texture bound now; only 24- and 32-bit images are uploaded.
void UploadFile(std::string_view fileName) {
    DibImage image;
    {
        // Only regular files of bounded size: a pipe or device named like a
        // picture must not stall the game.
        std::string bytes;
        ReadGameFile(fileName, bytes);
        std::istringstream file(std::move(bytes));
        ReadPng(image, file);
    }
    GLenum format = 0;
    if (image.bits && image.bitCount == 32)
        format = GL_RGBA;
    else if (image.bits && image.bitCount == 24)
        format = GL_RGB;
    if (!format) return;
    // Rows are padded to four bytes; narrow RGB rows need the matching alignment.
    const bool padded = image.stride != image.w * (image.bitCount / 8);
    if (padded) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.w, image.h, 0, format, GL_UNSIGNED_BYTE,
                 image.bits);
    if (padded) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

}  // namespace

unsigned LoadTexture(std::string_view fileName) {
    if (auto it = textureCache.find(fileName); it != textureCache.end()) return it->second;
    // The line is finished only after the upload, so a crash while loading
    // leaves the unfinished line last in the log.
    LogStream() << "Image:" << fileName << "を読み込みま" << std::flush;
    GLuint name = 0;
    glGenTextures(1, &name);
    SetTextureParameters(name);
    UploadFile(fileName);
    LogStream() << "した\n" << std::flush;
    textureCache.emplace(std::string(fileName), name);
    return name;
}

void ReloadTextures() {
    for (const auto& [fileName, name] : textureCache) {
        SetTextureParameters(name);
        UploadFile(fileName);
    }
}

void DeleteTextures() {
    for (const auto& entry : textureCache) glDeleteTextures(1, &entry.second);
    textureCache.clear();
}

size_t CachedTextureCount() { return textureCache.size(); }
