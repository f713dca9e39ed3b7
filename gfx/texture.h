// texture.h -- the process-wide texture cache: one OpenGL texture per picture file name, from NAME@2x.png on big screens.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The big screens' picture beside a picture: "data\\cat.png" -> "data\\cat@2x.png";
// "" for a name without ".png" at its end.
std::string DoubleName(std::string_view fileName);

// The texture name cached under fileName (backslash game name, compared byte
// for byte), loading and uploading the PNG on first use. Never fails: a file
// that gives no 24- or 32-bit pixels still gets a (empty) texture name.
unsigned LoadTexture(std::string_view fileName);
// (Textures are bound with BindTexture, one of the render helpers of shell/render.h.)
// Re-uploads every cached texture under its existing name (new GL context).
void ReloadTextures();
// From a screen scale of 1.5 (window pixels per logical pixel) pictures come
// from NAME@2x.png where there is one, else from NAME.png as below it. The
// cache keys and the log keep the game's names, and nothing but the upload
// depends on a picture's pixel size. Reloads every texture and returns true
// when the choice changes.
constexpr float kDoublePictureScale = 1.5f;
bool SetTextureScale(float scale);
// Deletes every cached texture and empties the cache (video shut-down).
void DeleteTextures();
// How many file names the cache holds.
size_t CachedTextureCount();
// The bytes the cached textures take as uploaded (width x height x 3 or 4), for reports.
size_t TextureBytes();
