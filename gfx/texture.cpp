// texture.cpp -- the texture cache: PNG files uploaded once, looked up by file name on every draw, twice as fine on big screens.
#include "gfx/texture.h"

#include "gfx/image.h"
#include "platform/files.h"
#include "shell/log.h"

#include <GL/gl.h>

#include <map>
#include <sstream>
#include <string>

namespace {

struct CachedTexture {
    GLuint name = 0;
    size_t bytes = 0;  // what its upload takes: width x height x bytes per pixel
};
// Ordered by file name, byte for byte; std::less<> finds a name without building a string.
std::map<std::string, CachedTexture, std::less<>> textureCache;
// Whether pictures come from their NAME@2x.png files, where there are some.
bool useDouble = false;

void SetTextureParameters(GLuint name) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The picture of one file; false (image empty) when it gives no 24- or 32-bit pixels.
bool DecodeFile(std::string_view fileName, DibImage& image) {
    // Only regular files of bounded size: a pipe or device named like a
    // picture must not stall the game.
    std::string bytes;
    ReadGameFile(fileName, bytes);
    std::istringstream file(std::move(bytes));
    ReadPng(image, file);
    return image.bits && (image.bitCount == 32 || image.bitCount == 24);
}

// Reads the file (or its @2x sibling, while those are used and it has a good
// one) into the texture bound now; only 24- and 32-bit images are uploaded.
// Returns the bytes the upload takes.
size_t UploadFile(std::string_view fileName) {
    DibImage image;
    const std::string doubled = useDouble ? DoubleName(fileName) : std::string();
    if (doubled.empty() || !DecodeFile(doubled, image)) {
        image = DibImage();
        DecodeFile(fileName, image);
    }
    GLenum format = 0;
    if (image.bits && image.bitCount == 32)
        format = GL_RGBA;
    else if (image.bits && image.bitCount == 24)
        format = GL_RGB;
    if (!format) return 0;
    // Rows are padded to four bytes; narrow RGB rows need the matching alignment.
    const bool padded = image.stride != image.w * (image.bitCount / 8);
    if (padded) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.w, image.h, 0, format, GL_UNSIGNED_BYTE,
                 image.bits);
    if (padded) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return static_cast<size_t>(image.w) * static_cast<size_t>(image.h) * (image.bitCount / 8);
}

}  // namespace

std::string DoubleName(std::string_view fileName) {
    constexpr std::string_view kPng = ".png";
    if (fileName.size() <= kPng.size() || fileName.substr(fileName.size() - kPng.size()) != kPng) return "";
    std::string name(fileName.substr(0, fileName.size() - kPng.size()));
    return name + "@2x" + std::string(kPng);
}

unsigned LoadTexture(std::string_view fileName) {
    if (auto it = textureCache.find(fileName); it != textureCache.end()) return it->second.name;
    // The line is finished only after the upload, so a crash while loading
    // leaves the unfinished line last in the log.
    LogStream() << "Image:" << fileName << "を読み込みま" << std::flush;
    GLuint name = 0;
    glGenTextures(1, &name);
    SetTextureParameters(name);
    const size_t bytes = UploadFile(fileName);
    LogStream() << "した\n" << std::flush;
    textureCache.emplace(std::string(fileName), CachedTexture{name, bytes});
    return name;
}

void ReloadTextures() {
    for (auto& [fileName, texture] : textureCache) {
        SetTextureParameters(texture.name);
        texture.bytes = UploadFile(fileName);
    }
}

bool SetTextureScale(float scale) {
    const bool wantDouble = scale >= kDoublePictureScale;
    if (wantDouble == useDouble) return false;
    useDouble = wantDouble;
    ReloadTextures();
    return true;
}

void DeleteTextures() {
    for (const auto& entry : textureCache) glDeleteTextures(1, &entry.second.name);
    textureCache.clear();
}

size_t CachedTextureCount() { return textureCache.size(); }

size_t TextureBytes() {
    size_t total = 0;
    for (const auto& entry : textureCache) total += entry.second.bytes;
    return total;
}
