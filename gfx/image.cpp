// image.cpp -- DibImage memory, default palettes, the BMP and PNG readers and depth conversion.
#include "gfx/image.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

// Builds a 1 x 1 image at 32 bits through Create, so a fresh image already owns pixel memory; a
// later Create or read releases it first.
DibImage::DibImage() { Create(*this, 1, 1, 32); }

// bits only ever comes from calloc in Create, so free matches it; an empty image holds null, which
// free accepts.
DibImage::~DibImage() { std::free(bits); }

// The members start from their default initializers (bits null) before the assignment runs, so the
// free inside operator= has nothing to release.
DibImage::DibImage(DibImage&& other) noexcept { *this = std::move(other); }

DibImage& DibImage::operator=(DibImage&& other) noexcept {
    // The self check keeps an image moved into itself from freeing its own pixels. Every other
    // field is taken and the source is left empty (no bits, sizes 0), so its destructor frees
    // nothing; the palette is copied, and the source keeps its own.
    if (this != &other) {
        std::free(bits);
        bits = std::exchange(other.bits, nullptr);
        stride = std::exchange(other.stride, 0);
        bitCount = std::exchange(other.bitCount, 0);
        paletteSize = std::exchange(other.paletteSize, 0);
        std::memcpy(palette, other.palette, sizeof palette);
        w = std::exchange(other.w, 0);
        h = std::exchange(other.h, 0);
    }
    return *this;
}

// The depths Create accepts; ReadBmp narrows this further by refusing 2 bits.
static bool KnownDepth(int bpp) {
    return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Pads rows to four bytes, as BMP rows are: bits are rounded up to bytes, then bytes up to a
// multiple of 4. For w = 3 at 24 bits, 72 bits give 9 bytes, padded to 12; for w = 5 at 1 bit, 1
// byte is padded to 4. The product is formed in 64 bits so it cannot overflow int.
static int StrideOf(int w, int bpp) {
    const long long bytes = (static_cast<long long>(w) * bpp + 7) >> 3;
    return static_cast<int>((bytes + 3) & ~3LL);
}

// The palette entries stay as they were; only paletteSize says how many count.
void Release(DibImage& image) {
    std::free(image.bits);
    image.bits = nullptr;
    image.stride = 0;
    image.bitCount = 0;
    image.paletteSize = 0;
    image.w = 0;
    image.h = 0;
}

bool Create(DibImage& image, int w, int h, int bpp) {
    // Releasing first makes every failing return below leave the image empty, which ReadBmp and
    // ReadPng rely on when Create refuses.
    Release(image);
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide || !KnownDepth(bpp)) return false;
    // Two sides within 16384 could still give 2^28 pixels; this caps the total at 2^24, so 8192 x
    // 4096 is refused while 4096 x 4096 passes.
    if (static_cast<int64_t>(w) * h > kMaxImagePixels) return false;
    const int stride = StrideOf(w, bpp);
    // calloc: pixels that are never written stay black (and transparent at 32 bits).
    auto* bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride), static_cast<size_t>(h)));
    if (!bits) return false;
    image.bits = bits;
    image.stride = stride;
    image.bitCount = bpp;
    image.w = w;
    image.h = h;
    // Indexed depths get 1 << bpp entries: 2, 4, 16 or 256.
    image.paletteSize = bpp <= 8 ? 1 << bpp : 0;
    std::memset(image.palette, 0, sizeof image.palette);
    // Grey ramps spanning the range: 1 bit gives 0 and 255, 2 bits steps of 85 (0, 85, 170, 255),
    // 4 bits steps of 16 (0 to 240), and 8 bits the index itself.
    for (int i = 0; i < image.paletteSize; ++i) {
        uint32_t grey = 0;
        switch (bpp) {
            case 1:
                grey = i ? 255 : 0;
                break;
            case 2:
                grey = static_cast<uint32_t>(i * 85);
                break;
            case 4:
                grey = static_cast<uint32_t>(i * 16);
                break;
            default:
                grey = static_cast<uint32_t>(i);
                break;
        }
        image.palette[i] = grey << 16 | grey << 8 | grey;
    }
    return true;
}

// ---- BMP ----

[[noreturn]] static void RefuseBmp(DibImage& image) {
    // Releasing before the throw means a caller never holds a half-read image.
    Release(image);
    throw BadRead();
}

// BMP fields are little-endian; the top byte is widened first so that shifting it by 24 stays
// unsigned.
static uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
static uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// True only when all n bytes arrived; a partial read counts as failure.
static bool ReadExact(std::istream& in, void* dst, size_t n) {
    in.read(static_cast<char*>(dst), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
}

void ReadBmp(DibImage& image, std::istream& in) {
    Release(image);
    // Where the file starts and how long it is, when the stream can tell; the
    // pixel-data offset is only trusted inside those bounds.
    const std::streamoff start = in.good() ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::streamoff fileSize = -1;
    if (start >= 0) {
        // The clear undoes any failure flag from the seek to the end so that the seek back can
        // work; fileSize stays -1 when the end is unknown, which turns off the pixel-offset jump
        // below.
        if (in.seekg(0, std::ios::end)) fileSize = static_cast<std::streamoff>(in.tellg()) - start;
        in.clear();
        in.seekg(start);
    }

    uint8_t fileHeader[14];
    if (!ReadExact(in, fileHeader, sizeof fileHeader) || fileHeader[0] != 'B' || fileHeader[1] != 'M') RefuseBmp(image);
    const uint32_t pixelOffset = U32(fileHeader + 10);

    uint8_t sizeField[4];
    if (!ReadExact(in, sizeField, 4)) RefuseBmp(image);
    const uint32_t headerSize = U32(sizeField);

    int64_t width, height;
    unsigned planes, bpp, compression = 0, coloursUsed = 0, entryBytes = 4;
    // The core header's sides are unsigned 16 bits, so a core file is never top-down.
    if (headerSize == 12) {
        // The old 12-byte core header: 16-bit sides, three-byte palette entries.
        uint8_t core[8];
        if (!ReadExact(in, core, sizeof core)) RefuseBmp(image);
        width = U16(core);
        height = U16(core + 2);
        planes = U16(core + 4);
        bpp = U16(core + 6);
        entryBytes = 3;
    } else {
        if (headerSize < 40) RefuseBmp(image);
        uint8_t info[36];
        if (!ReadExact(in, info, sizeof info)) RefuseBmp(image);
        // Read as signed 32 bits: a negative height marks rows stored top-down.
        width = static_cast<int32_t>(U32(info));
        height = static_cast<int32_t>(U32(info + 4));
        planes = U16(info + 8);
        bpp = U16(info + 10);
        compression = U32(info + 12);
        coloursUsed = U32(info + 28);
        // Later header versions append fields this reader has no use for.
        if (!in.ignore(headerSize - 40) || static_cast<uint32_t>(in.gcount()) != headerSize - 40) RefuseBmp(image);
    }
    // One plane and no compression only; any compressed file is refused.
    if (planes != 1 || compression != 0) RefuseBmp(image);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) RefuseBmp(image);
    const bool topDown = height < 0;
    // Negating in 64 bits keeps even the most negative 32-bit height exact, and it then fails the
    // side check.
    const int64_t rows = topDown ? -height : height;
    if (width <= 0 || rows == 0 || width > kMaxImageSide || rows > kMaxImageSide) RefuseBmp(image);
    // Create also limits the pixel count, so 16384 x 16384 passes the side check above but is
    // refused here.
    if (!Create(image, static_cast<int>(width), static_cast<int>(rows), static_cast<int>(bpp))) RefuseBmp(image);

    uint64_t tableBytes = 0;
    if (bpp <= 8) {
        const unsigned slots = 1u << bpp;
        // A coloursUsed of 0 or above the depth's slots means a full table. With 8 bits and
        // coloursUsed 16, 16 entries (64 bytes at 4 each) are read, and entries 16..255 keep
        // Create's grey ramp.
        const unsigned count = coloursUsed >= 1 && coloursUsed <= slots ? coloursUsed : slots;
        tableBytes = static_cast<uint64_t>(count) * entryBytes;
        // 1024 bytes holds the largest table, 256 entries of 4 bytes, so tableBytes never exceeds
        // it.
        uint8_t entries[256 * 4];
        if (!ReadExact(in, entries, tableBytes)) RefuseBmp(image);
        for (unsigned i = 0; i < count; ++i) {
            const uint8_t* e = entries + i * entryBytes;
            // Entries are stored blue, green, red, then a fourth byte in the 40-byte form; that
            // byte is dropped.
            image.palette[i] = static_cast<uint32_t>(e[2]) << 16 | e[1] << 8 | e[0];
        }
    }

    // Pixels start at the file's offset when it is sensible, else right after the table.
    const uint64_t headersEnd = 14 + static_cast<uint64_t>(headerSize);
    // The stream seeks only when the offset lies inside the file past the headers and differs from
    // where it already is. With a 40-byte header and a full 8-bit table the headers end at 54 and
    // the table takes 1024, so an offset of 1078 needs no seek.
    if (fileSize >= 0 && pixelOffset >= headersEnd && pixelOffset < static_cast<uint64_t>(fileSize) &&
        pixelOffset != headersEnd + tableBytes) {
        in.clear();
        in.seekg(start + static_cast<std::streamoff>(pixelOffset));
    }

    for (int i = 0; i < image.h; ++i) {
        // Bottom-up files store the last image row first: with h = 4, file row 0 fills image row
        // 3.
        uint8_t* row = image.Row(topDown ? i : image.h - 1 - i);
        // File rows are padded to four bytes just as stride is, so one read fills exactly one row.
        in.read(reinterpret_cast<char*>(row), image.stride);
        if (!in) break;  // a short file leaves the remaining rows black
    }
}

// ---- PNG ----

namespace {

struct PngReader {
    // Carries the stream to the library's read callback through the io pointer.
    std::istream* in;
};

void PngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    reader->in->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
    // A short read becomes png_error, which reaches PngError and jumps back to the setjmp in
    // ReadPngRows.
    if (static_cast<png_size_t>(reader->in->gcount()) != length) png_error(png, "file ends early");
}

// Jumps instead of returning, since libpng's error handler may not return.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Everything the library's error jump may skip over lives here, outside the
// function that calls setjmp.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    // Runs on every exit of ReadPng, whether the rows were read, the library jumped out, or
    // creating the structs failed.
    ~PngState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Returns false when the library reports an error; `image` may hold partial rows then.
bool ReadPngRows(PngState& s, DibImage& image) {
    // A longjmp from any library call below lands here with a nonzero value.
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_info(s.png, s.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);

    // Samples arrive as stored, except the kinds whose bits would not fit one
    // of the image depths: 16-bit samples are cut to 8, 2-bit ones widened to
    // 8, grey with alpha becomes RGBA.
    if (depth == 16) png_set_strip_16(s.png);
    if (depth == 2 && colourType == PNG_COLOR_TYPE_GRAY)
        png_set_expand_gray_1_2_4_to_8(s.png);
    else if (depth == 2)
        png_set_packing(s.png);
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);

    const int channels = png_get_channels(s.png, s.info);
    // Depth after the transforms: 8-bit RGB gives 3 x 8 = 24, grey with alpha turned to RGBA gives
    // 4 x 8 = 32, 2-bit grey expanded gives 8, and a 4-bit palette stays 4.
    const int bpp = png_get_bit_depth(s.png, s.info) * channels;
    if (!Create(image, static_cast<int>(width), static_cast<int>(height), bpp)) return false;
    // Each row libpng writes must fit in one image row, since the row pointers point straight into
    // bits.
    if (png_get_rowbytes(s.png, s.info) > static_cast<size_t>(image.stride)) return false;
    s.rows.resize(static_cast<size_t>(image.h));
    for (int r = 0; r < image.h; ++r) s.rows[static_cast<size_t>(r)] = image.Row(r);
    // With interlace handling set, this runs every pass over the same rows.
    png_read_image(s.png, s.rows.data());
    png_read_end(s.png, nullptr);
    return true;
}

}  // namespace

bool ReadPng(DibImage& image, std::istream& in) {
    Release(image);
    PngState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!s.png) return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info) return false;
    PngReader reader{&in};
    png_set_read_fn(s.png, &reader, PngRead);
    // Sides above kMaxImageSide are refused while the header is read, before any row memory
    // exists; the pixel-count cap comes later from Create.
    png_set_user_limits(s.png, kMaxImageSide, kMaxImageSide);
    // One chunk may allocate at most 8 MiB, and at most 128 ancillary chunks are kept.
    png_set_chunk_malloc_max(s.png, 8u << 20);
    png_set_chunk_cache_max(s.png, 128);
    // None of the ancillary chunks is used, and the library would buffer a
    // text chunk of any declared length: skip them all unread.
    static const png_byte ignored[] =
        "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
        "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
    // Each name takes five bytes with its terminator; 17 names make 85 bytes, so sizeof / 5 gives
    // the count 17.
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, ignored, static_cast<int>(sizeof ignored / 5));
    if (!ReadPngRows(s, image)) {
        // The reader may have created and partly filled the image before failing, so it is emptied
        // here.
        Release(image);
        return false;
    }
    return true;
}

// ---- depth conversion ----

static void PixelBgr(const DibImage& image, const uint8_t* row, int x, uint8_t out[3]) {
    // Writes blue, green, red into out[0..2].
    switch (image.bitCount) {
        case 1:
        case 2:
        case 4:
        case 8: {
            const int bpp = image.bitCount;
            const int bit = x * bpp;
            // Indexed pixels are packed most significant bits first. At 4 bits, x = 3 gives bit
            // 12: byte 1, shift 8 - 4 - 4 = 0, the low nibble.
            const int index = (row[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1 << bpp) - 1);
            const uint32_t c = image.palette[index];
            out[0] = static_cast<uint8_t>(c);
            out[1] = static_cast<uint8_t>(c >> 8);
            out[2] = static_cast<uint8_t>(c >> 16);
            break;
        }
        case 16: {
            const unsigned v = U16(row + 2 * x);
            const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // The 5-bit fields widen to 8 by repeating their top bits: 31 gives 255, and 16 gives
            // 128 | 4 = 132.
            out[0] = static_cast<uint8_t>(b << 3 | b >> 2);
            out[1] = static_cast<uint8_t>(g << 3 | g >> 2);
            out[2] = static_cast<uint8_t>(r << 3 | r >> 2);
            break;
        }
        default: {
            // At 24 and 32 bits the first three bytes of each pixel are copied in stored order; a
            // fourth byte is not read.
            const uint8_t* p = row + x * (image.bitCount / 8);
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            break;
        }
    }
}

bool ConvertDepth(DibImage& image, int bpp) {
    // An image already at the target depth is left untouched, whatever that depth is.
    if (bpp == image.bitCount) return true;
    if ((bpp != 24 && bpp != 32) || !image.bits) return false;
    // The conversion fills a separate image so that a failed Create leaves the original as it was.
    DibImage out;
    if (!Create(out, image.w, image.h, bpp)) return false;
    const int step = bpp / 8;
    for (int y = 0; y < image.h; ++y) {
        const uint8_t* src = image.Row(y);
        uint8_t* dst = out.Row(y);
        for (int x = 0; x < image.w; ++x)
            PixelBgr(image, src, x, dst + x * step);  // a 32-bit target keeps its fourth byte 0
    }
    // The move frees the old pixels and takes over the new ones along with the new depth and empty
    // palette.
    image = std::move(out);
    return true;
}
