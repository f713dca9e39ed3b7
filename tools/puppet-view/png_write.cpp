// png_write.cpp -- screenshots through glReadPixels and libpng.
#include "tools/puppet-view/png_write.h"

#include <GL/gl.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    // Sizes of zero or less are refused before the file is opened, so no empty file is left
    // behind.
    if (width <= 0 || height <= 0) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // If png_create_write_struct fails, png and info are both null, so this one cleanup path
    // covers both failures.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    // Rows are bottom-up in memory; libpng wants them top-down.
    std::vector<png_bytep> rows(height);
    // File row y takes buffer row height-1-y. For height 480, file row 0 is buffer row 479, and
    // rows are width*4 bytes apart.
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgba + static_cast<size_t>(height - 1 - y) * width * 4);
    bool ok = false;
    // libpng reports errors by jumping back here with a nonzero value. ok then stays false, and
    // the cleanup below still runs.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // The file is closed even after a failed write, and a failed close also gives false.
    return std::fclose(f) == 0 && ok;
}

bool WriteFramePng(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // Rows are packed exactly width*4 bytes apart, the stride WritePng steps by.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows are read from the bottom-left origin upward, which is the order WritePng flips.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The window has no alpha channel worth keeping in a screenshot.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return WritePng(path, width, height, pixels.data());
}
