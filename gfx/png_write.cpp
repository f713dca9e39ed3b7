// png_write.cpp -- pictures and frames written as PNG files through libpng, replaced atomically.
#include <GL/gl.h>
#include <png.h>

#include <algorithm>

#include <string>
#include <vector>

#include "gfx/image.h"
#include "platform/files.h"

namespace {

// libpng's write callback appends each encoded piece to the string given as the io pointer, so the
// whole file is built in memory first.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

bool WritePng(const std::string& path, const uint8_t* pixels, int width, int height, int channels) {
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
    // With no error functions given, libpng's own error handling jumps to the buffer set below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // Each row starts width x channels bytes after the last, as the rows are tightly packed;
    // libpng's row type is not const, hence the cast.
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(pixels + y * rowBytes);
    std::string file;
    bool encoded = false;
    // After a library error control comes back here with a nonzero value and encoded stays false;
    // the structs are destroyed either way, and nothing reaches the path unless encoding finished.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &file, AppendToString, nullptr);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        encoded = true;
    }
    png_destroy_write_struct(&png, &info);
    return encoded && WriteFileAtomic(path, file);
}

bool WriteFramePng(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height));
    // Alignment 1 makes GL pack rows of exactly width x 3 bytes, matching rowBytes; with the
    // default of 4, a 641-pixel row would take 1924 bytes instead of 1923.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL rows run bottom-up; a picture's run top-down.
    std::vector<uint8_t> flipped(pixels.size());
    // Picture row y takes GL row height - 1 - y: with height 480, row 0 comes from row 479.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(height - 1 - y) * rowBytes, rowBytes,
                    flipped.data() + static_cast<size_t>(y) * rowBytes);
    return WritePng(path, flipped.data(), width, height, 3);
}
