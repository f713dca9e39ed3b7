// image.h -- DibImage: pixels in top-down rows padded to four bytes, read from BMP and PNG files.
#pragma once
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

// Pixels keep the byte order of their source: PNG samples R, G, B(, A), BMP
// samples B, G, R. Images are never copied, only created, filled, converted,
// moved and released.
struct DibImage {
    uint8_t* bits = nullptr;     // row r starts at bits + r * stride; owned
    int stride = 0;              // (((w * bpp + 7) >> 3) + 3) & ~3
    int bitCount = 0;            // 1, 2, 4, 8, 16, 24 or 32; 0 when empty
    int paletteSize = 0;         // 2^bpp up to 8 bits, 0 above
    uint32_t palette[256] = {};  // 0x00RRGGBB: bytes blue, green, red, 0 in memory
    int w = 0, h = 0;

    DibImage();  // 1 x 1 at 32 bits
    ~DibImage();
    DibImage(DibImage&& other) noexcept;
    DibImage& operator=(DibImage&& other) noexcept;
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    int width() const { return w; }
    int height() const { return h; }
    uint8_t* Row(int r) const { return bits + static_cast<size_t>(r) * static_cast<size_t>(stride); }
};

// Largest side any image may have; larger files are refused before allocating.
constexpr int kMaxImageSide = 16384;
// Largest pixel count (a 4096 x 4096 picture): a header of a few bytes may not
// make the game allocate and convert a gigabyte.
constexpr int64_t kMaxImagePixels = int64_t{1} << 24;

// A new zero-filled image with the default palette (1 bit black/white, 4 bits
// grey k*16, 8 bits grey i). False, and an empty image, for sides outside
// 1..kMaxImageSide, more than kMaxImagePixels, an unknown depth or no memory.
bool Create(DibImage& image, int w, int h, int bpp);
// Frees the pixels; the image is empty (no bits, size 0, palette size 0).
void Release(DibImage& image);
// The game's one error of its own: a bitmap it cannot read safely ("bad read").
struct BadRead : std::runtime_error {
    BadRead() : std::runtime_error("bad read") {}
};

// Reads an uncompressed BMP; throws BadRead on any file it cannot read safely,
// leaving the image empty.
void ReadBmp(DibImage& image, std::istream& in);
// Reads a PNG: 8-bit RGB gives 24 bits, RGBA 32 bits (bytes as stored); grey
// and palette files give their index or grey samples at 8 bits or less;
// 16-bit samples are cut to 8, grey with alpha becomes RGBA. False, and an
// empty image, for any file the library cannot read.
bool ReadPng(DibImage& image, std::istream& in);
// Writes 8-bit RGB (channels 3) or RGBA (channels 4) pixels, rows top-down and
// tightly packed, as a PNG file at a host path, replacing it atomically. False
// when the pixels are unusable or the file cannot be written.
bool WritePng(const std::string& path, const uint8_t* pixels, int width, int height, int channels);
// The current GL frame's back buffer, width x height from the bottom-left
// corner, as an RGB PNG file (as WritePng).
bool WriteFramePng(const std::string& path, int width = 640, int height = 480);
// Redraws the image at 24 or 32 bits, blue first (palette look-up for indexed
// images, 5-5-5 for 16 bits). False and unchanged for any other target depth.
bool ConvertDepth(DibImage& image, int bpp);
