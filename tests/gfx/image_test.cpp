// image_test.cpp -- BMP and PNG reading and depth conversion against pictures made by ImageMagick and hostile files.
#include "gfx/image.h"

#include "fixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

using namespace gfxtest;
namespace fs = std::filesystem;

namespace {

// w x h RGBA pixels drawn from `colours` distinct colours (0: any colour), alpha varying.
std::vector<uint8_t> SourcePixels(int w, int h, int colours) {
    std::vector<uint8_t> px;
    // The seed is fixed, so every run draws the same pixels and a failing comparison can be
    // reproduced.
    uint32_t seed = 12345;
    // A linear congruential step; the value returned is bits 16 to 23 of the new state, because
    // the cast keeps only the low byte of seed >> 16.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    // With two colours the table is black and white (0 and 0xFFFFFF); any other count draws one
    // random 24-bit colour per entry, and 0 leaves the table empty.
    std::vector<uint32_t> table;
    for (int i = 0; i < colours; ++i)
        table.push_back(colours == 2 ? (i ? 0xFFFFFFu : 0u) : (next() | next() << 8 | next() << 16));
    for (int i = 0; i < w * h; ++i) {
        // With a table, pixels cycle through it by index; with colours 0 each pixel gets a fresh
        // random colour, and the modulo on the empty table is never reached.
        uint32_t c = colours ? table[static_cast<size_t>(i) % table.size()] : (next() | next() << 8 | next() << 16);
        // Every fifth pixel (i = 0, 5, 10 ...) takes a random table entry instead, so the picture
        // is not a plain repetition of the table.
        if (colours && i % 5 == 0) c = table[static_cast<size_t>(next()) % table.size()];
        // The low byte of c goes out first, so the bytes run red, green, blue, then alpha.
        px.push_back(static_cast<uint8_t>(c));
        px.push_back(static_cast<uint8_t>(c >> 8));
        px.push_back(static_cast<uint8_t>(c >> 16));
        // Alpha is 64 + (7i mod 190), so it stays within 64..253; for i = 30 it is 64 + 20 = 84.
        px.push_back(static_cast<uint8_t>(64 + i * 7 % 190));
    }
    return px;
}

// Opens in binary mode; any exception ReadBmp throws reaches the caller, and a file that fails to
// open reaches ReadBmp as a failed stream.
DibImage ReadBmpFile(const fs::path& path) {
    DibImage image;
    std::ifstream in(path, std::ios::binary);
    ReadBmp(image, in);
    return image;
}

// The image is returned even when ReadPng fails; the result goes out through ok only when the
// caller passes a pointer.
DibImage ReadPngBytes(const std::string& bytes, bool* ok = nullptr) {
    DibImage image;
    std::istringstream in(bytes);
    const bool r = ReadPng(image, in);
    if (ok) *ok = r;
    return image;
}

// A BMP built field by field, so that each test changes only what it is about.
struct BmpSpec {
    // The first two bytes of the file; anything but BM exercises the signature check.
    const char* magic = "BM";
    // 12 selects the old core layout with 16-bit sizes; every other value writes the 40-byte
    // layout and pads it toward this size.
    uint32_t headerSize = 40;
    // Signed as in the file: a negative height marks a top-down picture.
    int32_t width = 3, height = 2;
    uint16_t planes = 1, bpp = 24;
    // Written into the 40-byte layout only; the core header has no room for them.
    uint32_t compression = 0, coloursUsed = 0;
    int paletteEntries = -1;   // -1: 2^bpp up to 8 bits
    int64_t pixelOffset = -1;  // -1: right after the table
    std::string gap;           // bytes between the table and the pixels
    std::string pixels;
    // Length the whole file is cut to; npos, or any length past the end, keeps it all.
    size_t cutAt = std::string::npos;
};

// Appends v little-endian in the given number of bytes; bytes past the eighth are zeros, since
// shifting a 64-bit value by 64 or more is undefined, so Put(s, 0, 12) appends twelve zero bytes.
void Put(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(i < 8 ? static_cast<char>(v >> (8 * i)) : '\0');
}

std::string MakeBmp(const BmpSpec& b) {
    std::string info;
    Put(info, b.headerSize, 4);
    // The core header holds width and height in 16 bits, so the casts keep only their low halves.
    if (b.headerSize == 12) {
        Put(info, static_cast<uint16_t>(b.width), 2);
        Put(info, static_cast<uint16_t>(b.height), 2);
        Put(info, b.planes, 2);
        Put(info, b.bpp, 2);
    } else {
        // The cast to uint32_t stores a negative height in two's complement, the form the file
        // carries.
        Put(info, static_cast<uint32_t>(b.width), 4);
        Put(info, static_cast<uint32_t>(b.height), 4);
        Put(info, b.planes, 2);
        Put(info, b.bpp, 2);
        Put(info, b.compression, 4);
        // Twelve zero bytes stand for the image size and the two resolutions; the colours-used
        // count and a zero count of important colours follow.
        Put(info, 0, 12);
        Put(info, b.coloursUsed, 4);
        // Filler bytes 0x55 then extend the header to headerSize but never past 256 bytes, so
        // 0xFFFFFFF0 gives a file far shorter than its header claims, while 20 still gets all 40
        // bytes.
        Put(info, 0, 4);
        while (info.size() < b.headerSize && info.size() < 256) info.push_back('\x55');
    }
    // Without an explicit count the table has 2^bpp entries up to 8 bits (16 at 4 bits, 256 at 8)
    // and none above; bpp 0 still gives one entry.
    const int entries = b.paletteEntries >= 0 ? b.paletteEntries : (b.bpp <= 8 ? 1 << b.bpp : 0);
    // Core-header entries are three bytes, blue, green, red; the others carry a fourth, zero byte.
    const int entryBytes = b.headerSize == 12 ? 3 : 4;
    std::string table;
    for (int i = 0; i < entries; ++i) {  // entry i: blue i, green 2i, red 3i
        table.push_back(static_cast<char>(i));
        // The char casts wrap, so entry 255 has green 510 mod 256 = 0xFE and red 765 mod 256 =
        // 0xFD.
        table.push_back(static_cast<char>(2 * i));
        table.push_back(static_cast<char>(3 * i));
        if (entryBytes == 4) table.push_back(0);
    }
    // By default the offset points just past the 14-byte file header, the info header, the table
    // and the gap: 14 + 40 = 54 for the plain 24-bit spec; Put keeps only its low four bytes.
    const uint64_t offset =
        b.pixelOffset >= 0 ? static_cast<uint64_t>(b.pixelOffset) : 14 + info.size() + table.size() + b.gap.size();
    // The file header: signature, a zero file size, zero reserved words, then the pixel offset.
    std::string file = b.magic;
    Put(file, 0, 4);
    Put(file, 0, 4);
    Put(file, offset, 4);
    file += info + table + b.gap + b.pixels;
    // substr with npos or a length past the end returns the whole file.
    return file.substr(0, b.cutAt);
}

// Same as ReadBmpFile over an in-memory stream; a refused file throws out of here.
DibImage ReadBmpBytes(const std::string& bytes) {
    DibImage image;
    std::istringstream in(bytes);
    ReadBmp(image, in);
    return image;
}

// Prints the first three bytes of pixel x in memory order, which in a 32-bit DIB is blue, green,
// red, so pure red reads 0000ff; it steps 4 bytes a pixel and is used only after ConvertDepth to
// 32.
std::string Bgr(const DibImage& im, int x, int y) {
    const uint8_t* p = im.Row(y) + x * 4;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", p[0], p[1], p[2]);
    return buf;
}

}  // namespace

// A default-constructed image is 1 x 1 at 32 bits.
TEST(DibImage, CreateSetsLayoutAndDefaultPalettes) {
    DibImage fresh;
    EXPECT_EQ(fresh.width(), 1);
    EXPECT_EQ(fresh.height(), 1);
    EXPECT_EQ(fresh.bitCount, 32);

    struct Case {
        int w, bpp, stride, paletteSize;
        uint32_t entry1, lastEntry;
    };
    // Stride is the row's bytes rounded up to a multiple of four: 3 pixels at 24 bits is 9 bytes,
    // so 12; 5 at 1 bit is 1 byte, so 4; 9 at 4 bits is 5, so 8; 7 at 16 bits is 14, so 16.
    // Default palettes are grey ramps from black to white: entry 1 is white at 1 bit, 0x101010 at
    // 4 bits with 0xF0F0F0 last, 0x010101 at 8 bits.
    for (const Case& c :
         {Case{3, 24, 12, 0, 0, 0}, Case{5, 1, 4, 2, 0xFFFFFF, 0xFFFFFF}, Case{9, 4, 8, 16, 0x101010, 0xF0F0F0},
          Case{5, 8, 8, 256, 0x010101, 0xFFFFFF}, Case{7, 16, 16, 0, 0, 0}, Case{2, 32, 8, 0, 0, 0}}) {
        DibImage im;
        ASSERT_TRUE(Create(im, c.w, 2, c.bpp));
        EXPECT_EQ(im.stride, c.stride) << c.bpp;
        EXPECT_EQ(im.paletteSize, c.paletteSize) << c.bpp;
        if (c.paletteSize) {
            EXPECT_EQ(im.palette[0], 0u);
            EXPECT_EQ(im.palette[1], c.entry1);
            EXPECT_EQ(im.palette[c.paletteSize - 1], c.lastEntry);
        }
        // Both rows, padding included, start out zero.
        for (int i = 0; i < im.stride * 2; ++i) ASSERT_EQ(im.bits[i], 0);
    }

    DibImage im;
    // Each of these is refused: zero width or height, width 16385, a negative height and an
    // unsupported 7 bits; every failure must leave the shared image without pixels or palette.
    for (auto [w, h, bpp] : {std::tuple{0, 1, 32}, {1, 0, 32}, {16385, 1, 8}, {1, -3, 8}, {4, 4, 7}}) {
        EXPECT_FALSE(Create(im, w, h, bpp));
        EXPECT_EQ(im.bits, nullptr);
        EXPECT_EQ(im.paletteSize, 0);
    }
}

TEST(DibImage, ReadsBmpFilesMadeByImageMagick) {
    // Without ImageMagick's convert no files can be written, so the test is skipped.
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    constexpr int w = 7, h = 9;  // odd width: every depth needs row padding
    struct Case {
        const char* name;
        int colours;
        const char* args;
        const char* prefix;
        int bpp;
    };
    // Each case gives the colour count for SourcePixels (0: random colours), the convert options,
    // a format prefix (BMP3: asks for the version 3 header, empty leaves it to ImageMagick) and
    // the bit count the reader must report.
    const Case cases[] = {
        {"rgb24-v3", 0, "-alpha off", "BMP3:", 24},
        {"rgb24-v5", 0, "-alpha off", "", 24},
        {"rgb32-v3", 0, "-alpha set -define bmp3:alpha=true", "BMP3:", 32},
        {"pal8-v3", 40, "-alpha off -type Palette -compress none", "BMP3:", 8},
        {"pal8-v5", 40, "-alpha off -type Palette -compress none", "", 8},
        {"pal4-v3", 9, "-alpha off -type Palette -compress none", "BMP3:", 4},
        {"pal1-v3", 2, "-alpha off -type Palette -compress none", "BMP3:", 1},
        {"pal1-v4", 2, "-alpha off -type Palette -compress none", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nine colours fit a 4-bit palette, black and white a 1-bit one, forty an 8-bit one.
        const auto src = SourcePixels(w, h, c.colours);
        WriteFile(ScratchDir() / "src.pam", Pam(w, h, src));
        const std::string out = std::string(c.name) + ".bmp";
        ASSERT_TRUE(Convert("src.pam", c.args, std::string(c.prefix) + out));
        DibImage im = ReadBmpFile(ScratchDir() / out);
        ASSERT_EQ(im.bitCount, c.bpp);
        ASSERT_EQ(im.width(), w);
        ASSERT_EQ(im.height(), h);
        if (c.bpp == 32) {  // the fourth byte of a 32-bit file is the alpha ImageMagick wrote
            // Row(y) counts from the top like the source rows, so pixel (2, 1) of both is
            // compared.
            EXPECT_EQ(im.Row(1)[4 * 2 + 3], src[(1 * w + 2) * 4 + 3]);
        }
        // Converting every case to 32 bits lets one loop check palette and direct-colour files
        // alike.
        ASSERT_TRUE(ConvertDepth(im, 32));
        ASSERT_EQ(im.bitCount, 32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = im.Row(y) + 4 * x;
                const uint8_t* s = &src[static_cast<size_t>((y * w + x) * 4)];
                // The source holds red, green, blue and the DIB pixel blue, green, red, so the
                // bytes are crossed.
                ASSERT_EQ(p[0], s[2]) << x << "," << y;  // blue first
                ASSERT_EQ(p[1], s[1]) << x << "," << y;
                ASSERT_EQ(p[2], s[0]) << x << "," << y;
            }
    }
}

TEST(DibImage, ReadsCraftedBmpLayouts) {
    // 3 x 2 at 24 bits: stride 12, the first file row is the bottom one.
    BmpSpec b;
    // Each file row is 9 pixel bytes and 3 padding bytes; the file's first row (1 to 9) must land
    // in Row(1), the bottom, and the second (A to I) in Row(0).
    b.pixels = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\0\0\0", 12) + std::string("ABCDEFGHI\0\0\0", 12);
    DibImage im = ReadBmpBytes(MakeBmp(b));
    ASSERT_EQ(im.stride, 12);
    EXPECT_EQ(im.Row(1)[0], 1);
    EXPECT_EQ(im.Row(0)[0], 'A');

    b.height = -2;  // a top-down file keeps its order
    im = ReadBmpBytes(MakeBmp(b));
    ASSERT_EQ(im.height(), 2);
    EXPECT_EQ(im.Row(0)[0], 1);
    EXPECT_EQ(im.Row(1)[0], 'A');

    b.height = 2;  // a short file leaves the rows it lacks black
    // 66 bytes is the 54 bytes of headers plus exactly one 12-byte row, so only the bottom row is
    // present and Row(0) stays zero.
    b.cutAt = 14 + 40 + 12;
    im = ReadBmpBytes(MakeBmp(b));
    EXPECT_EQ(im.Row(1)[0], 1);
    EXPECT_EQ(im.Row(0)[0], 0);
    // Back to the whole file for the cases below.
    b.cutAt = std::string::npos;

    // 108-byte header: the fields past the first 40 are skipped, pixels follow.
    b.headerSize = 108;
    // MakeBmp pads the info header to 108 bytes and sets the offset to 122; Row(0)[8] is the last
    // pixel byte of the top row.
    im = ReadBmpBytes(MakeBmp(b));
    EXPECT_EQ(im.Row(1)[0], 1);
    EXPECT_EQ(im.Row(0)[8], 'I');

    // A gap before the pixels is honoured through the pixel-data offset ...
    b.headerSize = 40;
    b.gap = "gapgapgap";
    // The nine gap bytes move the offset to 63.
    im = ReadBmpBytes(MakeBmp(b));
    EXPECT_EQ(im.Row(1)[0], 1);
    // ... but an offset inside the headers or past the end of the file is not.
    b.gap.clear();
    // Offsets 0 and 20 point into the headers, 5000 and 0xFFFFFFFF past the 78-byte file; row 1
    // still starting with byte 1 shows the pixels are then taken from right after the headers.
    for (int64_t bad : {int64_t{0}, int64_t{20}, int64_t{5000}, int64_t{0xFFFFFFFF}}) {
        b.pixelOffset = bad;
        im = ReadBmpBytes(MakeBmp(b));
        EXPECT_EQ(im.Row(1)[0], 1) << bad;
    }
}

TEST(DibImage, BmpPalettesFollowColoursUsed) {
    // A full table: every entry comes from the file.
    BmpSpec b;
    // Four 8-bit pixels in one row, indices 0, 1, 5 and 255, with a stride of exactly 4.
    b.bpp = 8;
    b.width = 4;
    b.height = 1;
    b.pixels = std::string("\x00\x01\x05\xFF", 4);
    DibImage im = ReadBmpBytes(MakeBmp(b));
    // Entry 5 holds blue 5, green 10, red 15, read as 0x00RRGGBB.
    EXPECT_EQ(im.palette[5], 0x0F0A05u);
    // Green and red of entry 255 wrap, giving 0xFDFEFF.
    EXPECT_EQ(im.palette[255], (765u & 0xFF) << 16 | (510u & 0xFF) << 8 | 255u);

    // Two colours used: two entries read, the others keep the grey ramp, and
    // the pixels start right after those two entries.
    b.coloursUsed = 2;
    // Only two entries are written, so the offset is 14 + 40 + 8 = 62.
    b.paletteEntries = 2;
    im = ReadBmpBytes(MakeBmp(b));
    ASSERT_EQ(im.bitCount, 8);
    EXPECT_EQ(im.palette[1], 0x030201u);
    // Entry 5 keeps the 8-bit grey ramp that Create sets up.
    EXPECT_EQ(im.palette[5], 0x050505u);
    ASSERT_TRUE(ConvertDepth(im, 32));
    // Index 1 is the file's entry (blue 1, green 2, red 3), index 5 the ramp's grey, index 255 the
    // ramp's white.
    EXPECT_EQ(Bgr(im, 1, 0), "010203");
    EXPECT_EQ(Bgr(im, 2, 0), "050505");
    EXPECT_EQ(Bgr(im, 3, 0), "ffffff");

    // Colours used beyond 2^bpp is ignored: the whole table is read.
    b.bpp = 4;
    b.coloursUsed = 300;
    // With the default count MakeBmp writes all 16 entries, and the reader must take all 16
    // despite the count of 300.
    b.paletteEntries = -1;
    // Pixel byte 0x1F holds index 1 in its high nibble for x = 0 and index 15 in its low one for x
    // = 1; entry 15 is blue 0x0F, green 0x1E, red 0x2D.
    b.pixels = std::string("\x1F\x00\x00\x00", 4);
    im = ReadBmpBytes(MakeBmp(b));
    ASSERT_TRUE(ConvertDepth(im, 32));
    EXPECT_EQ(Bgr(im, 0, 0), "010203");
    EXPECT_EQ(Bgr(im, 1, 0), "0f1e2d");

    // The old 12-byte header with three-byte entries.
    BmpSpec core;
    core.headerSize = 12;
    core.bpp = 1;
    core.width = 3;
    core.height = 1;
    // The core file has a two-entry table of three bytes each, black and (1, 2, 3); pixel byte
    // 0xA0 is 1010 0000, read from the top bit, so x = 0 is 1, x = 1 is 0 and x = 2 is 1.
    core.pixels = std::string("\xA0\0\0\0", 4);
    im = ReadBmpBytes(MakeBmp(core));
    ASSERT_TRUE(ConvertDepth(im, 32));
    EXPECT_EQ(Bgr(im, 0, 0), "010203");
    EXPECT_EQ(Bgr(im, 1, 0), "000000");
    EXPECT_EQ(Bgr(im, 2, 0), "010203");
}

TEST(DibImage, ConvertsSixteenBitPixels) {
    BmpSpec b;
    b.bpp = 16;
    b.width = 4;
    b.height = 1;
    // x555 little-endian: red, green, blue, and each channel at 16 of 31.
    b.pixels = std::string("\x00\x7C\xE0\x03\x1F\x00\x10\x42", 8);
    DibImage im = ReadBmpBytes(MakeBmp(b));
    ASSERT_TRUE(ConvertDepth(im, 32));
    // Words 0x7C00, 0x03E0 and 0x001F are full red, green and blue; Bgr prints blue first, so red
    // reads 0000ff.
    EXPECT_EQ(Bgr(im, 0, 0), "0000ff");
    EXPECT_EQ(Bgr(im, 1, 0), "00ff00");
    EXPECT_EQ(Bgr(im, 2, 0), "ff0000");
    // 16 of 31 scaled to 0..255 is about 131.6, stored as 0x84 = 132.
    EXPECT_EQ(Bgr(im, 3, 0), "848484");
    // Going down to 8 bits is refused and leaves the image at 32 bits.
    EXPECT_FALSE(ConvertDepth(im, 8));
    EXPECT_EQ(im.bitCount, 32);
}

TEST(DibImage, RefusesBmpFilesItCannotReadSafely) {
    struct Case {
        const char* what;
        BmpSpec spec;
    };
    // Starts from the plain 3 x 2 24-bit spec with 12 pixel bytes and applies one change.
    auto with = [](auto change) {
        BmpSpec b;
        b.pixels = std::string(12, 'x');
        change(b);
        return b;
    };
    // Cuts at 10 and 30 end inside the 14-byte file header and the 40-byte info header; an INT_MIN
    // height has no positive int counterpart; in the short table case coloursUsed stays 0, so 8
    // bits call for 256 four-byte entries while only 100 are written and the file ends there.
    const Case cases[] = {
        {"empty file", with([](BmpSpec& b) { b.cutAt = 0; })},
        {"short file header", with([](BmpSpec& b) { b.cutAt = 10; })},
        {"short info header", with([](BmpSpec& b) { b.cutAt = 30; })},
        {"wrong signature", with([](BmpSpec& b) { b.magic = "MB"; })},
        {"two planes", with([](BmpSpec& b) { b.planes = 2; })},
        {"run-length", with([](BmpSpec& b) { b.compression = 1; })},
        {"bit fields", with([](BmpSpec& b) { b.compression = 3; })},
        {"bit count 0", with([](BmpSpec& b) { b.bpp = 0; })},
        {"bit count 2", with([](BmpSpec& b) { b.bpp = 2; })},
        {"bit count 64", with([](BmpSpec& b) { b.bpp = 64; })},
        {"width 0", with([](BmpSpec& b) { b.width = 0; })},
        {"negative width", with([](BmpSpec& b) { b.width = -3; })},
        {"height 0", with([](BmpSpec& b) { b.height = 0; })},
        {"too wide", with([](BmpSpec& b) { b.width = 16385; })},
        {"too tall, top-down", with([](BmpSpec& b) { b.height = -16385; })},
        {"most negative height", with([](BmpSpec& b) { b.height = INT_MIN; })},
        {"huge both ways", with([](BmpSpec& b) {
             b.width = INT_MAX;
             b.height = INT_MAX;
         })},
        // Each side allowed, but 136 million pixels from a 62-byte file (a fuzzer's find).
        {"too many pixels", with([](BmpSpec& b) {
             // 16378 x 8319 = 136,248,582 pixels, with each side below the 16385 that is refused
             // on its own.
             b.bpp = 4;
             b.width = 16378;
             b.height = 8319;
         })},
        {"header size 20", with([](BmpSpec& b) { b.headerSize = 20; })},
        {"header longer than the file", with([](BmpSpec& b) { b.headerSize = 0xFFFFFFF0u; })},
        {"short colour table", with([](BmpSpec& b) {
             b.bpp = 8;
             b.paletteEntries = 100;
             b.pixels.clear();
         })},
    };
    // Every case must throw runtime_error with the text bad read and leave the image at width 0
    // without pixels, unlike a fresh image, which is 1 wide.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DibImage im;
        std::istringstream in(MakeBmp(c.spec));
        try {
            ReadBmp(im, in);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "bad read");
        }
        EXPECT_EQ(im.bits, nullptr);
        EXPECT_EQ(im.width(), 0);
    }

    DibImage im;  // a file that could not be opened delivers nothing
    std::ifstream missing(ScratchDir() / "no-such.bmp", std::ios::binary);
    EXPECT_THROW(ReadBmp(im, missing), std::runtime_error);
}

TEST(DibImage, ReadsPngKinds) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    constexpr int w = 6, h = 5;
    // One random-colour source, each pixel its own colour, serves every case.
    const auto src = SourcePixels(w, h, 0);
    WriteFile(ScratchDir() / "src.pam", Pam(w, h, src));
    // How a case's pixels are compared with the source or with ImageMagick's reading.
    enum Check { Rgb, Rgba, Grey, GreyAlpha, Indices };
    struct Case {
        const char* name;
        const char* args;
        const char* out;
        int bpp;
        Check check;
    };
    // Sixteen-bit samples come out as 8-bit ones (rgb 16-bit at 24 bits, grey 16-bit at 8), grey
    // with alpha widens to 32 bits, and PNG8 gives 8-bit indices.
    const Case cases[] = {
        {"rgb", "", "PNG24:rgb.png", 24, Rgb},
        {"rgba", "", "PNG32:rgba.png", 32, Rgba},
        {"rgb interlaced", "-interlace PNG", "PNG24:rgbi.png", 24, Rgb},
        {"rgba interlaced", "-interlace PNG", "PNG32:rgbai.png", 32, Rgba},
        {"rgb 16-bit", "-alpha off -depth 16", "PNG48:rgb16.png", 24, Rgb},
        {"rgba 16-bit", "-depth 16", "PNG64:rgba16.png", 32, Rgba},
        {"grey", "-alpha off -colorspace Gray -define png:color-type=0 -depth 8", "grey.png", 8, Grey},
        {"grey 16-bit", "-alpha off -colorspace Gray -define png:color-type=0 -depth 16", "grey16.png", 8, Grey},
        {"grey with alpha", "-colorspace Gray -define png:color-type=4 -depth 8", "greya.png", 32, GreyAlpha},
        {"grey with alpha 16-bit", "-colorspace Gray -define png:color-type=4 -depth 16", "greya16.png", 32, GreyAlpha},
        {"palette", "-alpha off", "PNG8:pal.png", 8, Indices},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Convert("src.pam", c.args, c.out));
        // The file on disk is named by the part of the output after a format prefix such as
        // PNG24:.
        const fs::path file = ScratchDir() / (std::strchr(c.out, ':') ? std::strchr(c.out, ':') + 1 : c.out);
        bool ok = false;
        DibImage im = ReadPngBytes(ReadFile(file), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(im.bitCount, c.bpp);
        ASSERT_EQ(im.width(), w);
        ASSERT_EQ(im.height(), h);
        // ImageMagick's own grey reading of the file, one byte per pixel, is the reference for the
        // grey cases.
        const std::string grey = MagickPixels(file, "gray");
        std::map<uint32_t, int> indexOf;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Pixels are bpp / 8 bytes apart: 1, 3 or 4.
                const uint8_t* p = im.Row(y) + x * (c.bpp / 8);
                const uint8_t* s = &src[static_cast<size_t>((y * w + x) * 4)];
                const size_t i = static_cast<size_t>(y * w + x);
                switch (c.check) {
                    // The alpha check falls through to the colour check.
                    case Rgba:
                        ASSERT_EQ(p[3], s[3]) << x << "," << y;
                        [[fallthrough]];
                    case Rgb:  // bytes stay in the file's R, G, B order
                        ASSERT_EQ(p[0], s[0]) << x << "," << y;
                        ASSERT_EQ(p[1], s[1]) << x << "," << y;
                        ASSERT_EQ(p[2], s[2]) << x << "," << y;
                        break;
                    case Grey:
                        // ImageMagick's grey is matched within 1 either way.
                        ASSERT_NEAR(p[0], static_cast<uint8_t>(grey[i]), 1) << x << "," << y;
                        break;
                    case GreyAlpha:
                        ASSERT_NEAR(p[0], static_cast<uint8_t>(grey[i]), 1) << x << "," << y;
                        // Grey with alpha is spread to equal red, green and blue bytes.
                        ASSERT_EQ(p[0], p[1]);
                        ASSERT_EQ(p[0], p[2]);
                        ASSERT_EQ(p[3], s[3]) << x << "," << y;
                        break;
                    case Indices: {  // one index per distinct colour
                        // The first index seen for a colour is kept; any later pixel of that
                        // colour must carry the same index.
                        const uint32_t colour = s[0] | s[1] << 8 | s[2] << 16;
                        auto [it, fresh] = indexOf.emplace(colour, p[0]);
                        ASSERT_EQ(it->second, p[0]);
                        (void)fresh;
                        break;
                    }
                }
            }
        // No two colours may map to one index either, so the indices tell the colours apart
        // exactly.
        if (c.check == Indices) {
            std::map<int, int> seen;
            for (auto [colour, index] : indexOf)
                EXPECT_TRUE(seen.emplace(index, 0).second) << "two colours share index " << index;
        }
    }
}

TEST(DibImage, BrokenPngGivesNoPixels) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    WriteFile(ScratchDir() / "src.pam", Pam(8, 8, SourcePixels(8, 8, 0)));
    // An 8 x 8 RGBA file is the base for the broken variants.
    ASSERT_TRUE(Convert("src.pam", "", "PNG32:good.png"));
    const std::string good = ReadFile(ScratchDir() / "good.png");

    // The IHDR of a picture wider than any image may be, with a valid CRC.
    std::string wide = good;
    const uint32_t width = 20000;
    // The width is big-endian at bytes 16..19, after the 8-byte signature, the IHDR length and its
    // type.
    for (int i = 0; i < 4; ++i) wide[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and goes at
    // bytes 29..32.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(wide.data() + 12), 17));
    for (int i = 0; i < 4; ++i) wide[29 + i] = static_cast<char>(crc >> (24 - 8 * i));

    std::string corrupt = good;
    // Flipping bits of the middle byte spoils the file while its start stays valid.
    corrupt[corrupt.size() / 2] ^= 0x5A;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"signature only", good.substr(0, 8)},
        {"truncated header", good.substr(0, 20)},
        {"truncated data", good.substr(0, good.size() / 2)},
        {"corrupt data", corrupt},
        {"too wide", wide},
        {"not a png", std::string(200, 'x')},
    };
    // Every case must report failure and leave no pixels and a bit count of 0.
    for (const Case& c : cases) {
        bool ok = true;
        DibImage im = ReadPngBytes(c.bytes, &ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(im.bits, nullptr) << c.what;
        EXPECT_EQ(im.bitCount, 0) << c.what;
    }
}

namespace {

// Builds a chunk: big-endian length, type, data and a CRC over type and data; the length is passed
// apart from the data, so a chunk can claim more than it holds.
std::string Chunk(const std::string& type, const std::string& data, uint32_t length) {
    std::string c;
    for (int i = 3; i >= 0; --i) c.push_back(static_cast<char>(length >> (8 * i)));
    c += type + data;
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(c.data() + 4), static_cast<uInt>(c.size() - 4)));
    for (int i = 3; i >= 0; --i) c.push_back(static_cast<char>(crc >> (8 * i)));
    return c;
}

// Peak resident size of this process, in kilobytes on Linux; it only ever grows, so it is read in
// a fresh child.
long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// A text chunk that claims a gigabyte must be skipped, not buffered: read it
// in a child and see how far its resident memory peaked.
TEST(DibImage, HugeAncillaryChunkIsNotBuffered) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // A valid IHDR chunk with its true length and CRC comes first.
    png += Chunk("IHDR", std::string("\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 13), 13);
    for (const char* type : {"zTXt", "iTXt", "tEXt", "iCCP", "sPLT"})
        png += Chunk(type, "key\0\0data", 0x3FFFFFFF).substr(0, 20);
    // Forking keeps the parent's memory out of the measured peak.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const long before = PeakResidentKb();
        bool ok = true;
        DibImage im = ReadPngBytes(png, &ok);
        // Exit 3 if the read succeeds, 4 if the peak grew by more than 64 MiB; _exit skips the
        // exit handlers the child inherited.
        if (ok || im.bits) _exit(3);
        _exit(PeakResidentKb() - before > 64 * 1024 ? 4 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only a normal exit with status 0 passes.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

namespace {

// The file without the chunks that make ImageMagick correct colours, so that
// it reports the samples as stored.
fs::path WithoutColourChunks(const std::string& bytes) {
    // The 8-byte signature is kept as it is.
    std::string out = bytes.substr(0, 8);
    // Each chunk takes 12 bytes besides its data: length, type and CRC.
    for (size_t i = 8; i + 12 <= bytes.size();) {
        const uint32_t n =
            static_cast<uint32_t>(static_cast<uint8_t>(bytes[i]) << 24 | static_cast<uint8_t>(bytes[i + 1]) << 16 |
                                  static_cast<uint8_t>(bytes[i + 2]) << 8 | static_cast<uint8_t>(bytes[i + 3]));
        // A length running past the end stops the walk and drops the rest; the subtraction cannot
        // wrap, since the loop ensures i + 12 <= size.
        if (n > bytes.size() - i - 12) break;
        const std::string type = bytes.substr(i + 4, 4);
        if (type != "gAMA" && type != "sRGB" && type != "iCCP" && type != "cHRM") out += bytes.substr(i, 12 + n);
        i += 12 + n;
    }
    // Always the same file, overwritten by each call.
    const fs::path path = ScratchDir() / "oracle.png";
    WriteFile(path, out);
    return path;
}

std::vector<fs::path> CorpusFiles(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    // Sorted so the files are visited in the same order every run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(DibImage, BmpSuiteDecodesOrIsRefused) {
    const fs::path dir = fs::path(ZUB_SHARED_DIR) / "bmpsuite";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no BMP suite at " << dir;
    // Without convert the files are still decoded, but none is compared.
    const bool oracle = HaveConvert();
    int decoded = 0, compared = 0;
    for (const fs::path& file : CorpusFiles(dir, ".bmp")) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadFile(file);
        DibImage im;
        try {
            // A refused file must throw with the text bad read and is then passed over.
            im = ReadBmpBytes(bytes);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "bad read");
            continue;
        }
        ++decoded;
        const int bpp = im.bitCount;
        // Every file that was read must convert to 32 bits.
        ASSERT_TRUE(ConvertDepth(im, 32));
        // The good files without compression must show the suite's picture.
        const bool good = file.parent_path().filename() == "g";
        // Only the low byte of the little-endian header size at offset 14 is read, and only when
        // the file holds at least 18 bytes.
        const uint32_t headerSize = bytes.size() >= 18 ? static_cast<uint8_t>(bytes[14]) : 0;
        // Compression sits at offset 30 (14 + 16) in headers of 40 bytes or more; its low byte is
        // what the zero test uses.
        const uint32_t compression = headerSize >= 40 ? static_cast<uint8_t>(bytes[30]) : 0;
        if (!good || compression != 0 || !oracle) continue;
        const std::string expected = MagickPixels(file, "rgb");
        ASSERT_EQ(expected.size(), static_cast<size_t>(im.width() * im.height() * 3));
        const int tolerance = bpp == 16 ? 1 : 0;  // 5-bit channels may round either way
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) {
                const uint8_t* p = im.Row(y) + 4 * x;
                const auto* e =
                    reinterpret_cast<const uint8_t*>(&expected[static_cast<size_t>((y * im.width() + x) * 3)]);
                // ImageMagick gives red, green, blue; the DIB holds blue, green, red.
                ASSERT_NEAR(p[2], e[0], tolerance) << x << "," << y;
                ASSERT_NEAR(p[1], e[1], tolerance) << x << "," << y;
                ASSERT_NEAR(p[0], e[2], tolerance) << x << "," << y;
            }
        ++compared;
    }
    // At least one suite file must decode.
    EXPECT_GT(decoded, 0);
    if (oracle) {
        // With convert, at least 15 files must have been compared.
        EXPECT_GE(compared, 15);
    }
}

TEST(DibImage, PngSuiteDecodesOrGivesNoPixels) {
    const fs::path dir = fs::path(ZUB_SHARED_DIR) / "pngsuite";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no PNG suite at " << dir;
    const bool oracle = HaveConvert();
    int compared = 0;
    for (const fs::path& file : CorpusFiles(dir, ".png")) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadFile(file);
        bool ok = false;
        DibImage im = ReadPngBytes(bytes, &ok);
        if (!ok) {
            EXPECT_EQ(im.bits, nullptr);
            continue;
        }
        ASSERT_NE(im.bits, nullptr);
        // 8-bit RGB and RGBA files keep their samples exactly.
        const bool plain8 = bytes.size() > 26 && bytes[24] == 8 && (bytes[25] == 2 || bytes[25] == 6);
        // Files in the crashers folder are only required to decode or give no pixels.
        if (!plain8 || !oracle || file.parent_path().filename() == "crashers") continue;
        const int channels = bytes[25] == 6 ? 4 : 3;
        ASSERT_EQ(im.bitCount, channels * 8);
        // ImageMagick reads a copy without colour-correcting chunks, so its samples are the stored
        // ones and rows compare byte for byte in file order.
        const std::string expected = MagickPixels(WithoutColourChunks(bytes), channels == 4 ? "rgba" : "rgb");
        ASSERT_EQ(expected.size(), static_cast<size_t>(im.width() * im.height() * channels));
        for (int y = 0; y < im.height(); ++y)
            ASSERT_EQ(0, std::memcmp(im.Row(y), expected.data() + static_cast<size_t>(y * im.width() * channels),
                                     static_cast<size_t>(im.width() * channels)))
                << "row " << y;
        ++compared;
    }
    if (oracle) {
        // With convert, more than five files must have been compared.
        EXPECT_GT(compared, 5);
    }
}
