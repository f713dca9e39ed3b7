// png_write.h -- writes an RGBA frame read back from OpenGL as a PNG file.
#pragma once
#include <cstdint>
#include <string>

// rgba holds width x height pixels, 4 bytes each, rows bottom-up as glReadPixels
// gives them; the file is written top-down. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba);
// Reads the whole 640 x 480 colour buffer being drawn and writes it.
bool WriteFramePng(const std::string& path, int width = 640, int height = 480);
