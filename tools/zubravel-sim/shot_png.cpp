// shot_png.cpp -- the simulator's screenshots: glReadPixels into a PNG through libpng.
#include "shot_png.h"

#include <GL/gl.h>
#include <png.h>

#include <cstdio>
#include <vector>

// Reads a 640x480 back buffer, so RunTick calls it after the frame is drawn and before
// SDL_GL_SwapBuffers.
bool WriteFramePng(const std::string& fileName) {
    const int w = 640, h = 480;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    // Packing alignment 1 keeps each row exactly w * 3 bytes, which the row offsets below rely on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports write errors by longjmp back to this setjmp, which frees the structs, closes
    // the file and returns false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // OpenGL rows run bottom-up.
    for (int y = h - 1; y >= 0; --y) png_write_row(png, pixels.data() + static_cast<size_t>(y) * w * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The fclose result is returned, so a failed final flush also counts as failure.
    return std::fclose(f) == 0;
}
