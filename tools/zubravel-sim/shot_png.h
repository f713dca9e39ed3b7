// shot_png.h -- saves the current OpenGL frame as a PNG file.
#pragma once
#include <string>

// Reads the 640 x 480 back buffer and writes it as an RGB PNG; false on failure.
bool WriteFramePng(const std::string& fileName);
