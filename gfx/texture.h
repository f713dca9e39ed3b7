// texture.h -- the process-wide texture cache: one OpenGL texture per picture file name.
#pragma once
#include <cstddef>
#include <string_view>

// The texture name cached under fileName (backslash game name, compared byte
// for byte), loading and uploading the PNG on first use. Never fails: a file
// that gives no 24- or 32-bit pixels still gets a (empty) texture name.
unsigned LoadTexture(std::string_view fileName);
// (Textures are bound with BindTexture, one of the render helpers of shell/render.h.)
// Re-uploads every cached texture under its existing name (new GL context).
void ReloadTextures();
// Deletes every cached texture and empties the cache (video shut-down).
void DeleteTextures();
// How many file names the cache holds.
size_t CachedTextureCount();
