// bmp_fuzz.cpp -- any bytes as a BMP file, from a seekable and from a one-way stream, then converted to 32 and 24 bits.
#include "gfx/image.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace {

// A stream that cannot seek or tell, as a pipe would be.
struct OneWayBuf : std::streambuf {
    OneWayBuf(const char* p, size_t n) {
        char* b = const_cast<char*>(p);
        setg(b, b, b + n);
    }
};

void Check(bool ok) {
    if (!ok) std::abort();
}

// What every image the reader hands out must satisfy, read end to end.
void CheckImage(const DibImage& image) {
    if (!image.bits) {
        Check(image.w == 0 && image.h == 0);
        return;
    }
    Check(image.w >= 1 && image.h >= 1 && image.w <= kMaxImageSide && image.h <= kMaxImageSide);
    Check(image.stride == ((((image.w * image.bitCount + 7) >> 3) + 3) & ~3));
    volatile uint8_t sink = 0;
    for (int r = 0; r < image.h; ++r) sink = sink ^ image.Row(r)[image.stride - 1];
}

void Convert(DibImage& image) {
    CheckImage(image);
    if (!image.bits) return;
    const int w = image.w, h = image.h;
    Check(ConvertDepth(image, 32));
    Check(image.bitCount == 32 && image.w == w && image.h == h);
    CheckImage(image);
    Check(ConvertDepth(image, 24));
    CheckImage(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        DibImage image;
        std::istringstream in(bytes);
        try {
            ReadBmp(image, in);
        } catch (const std::runtime_error&) {
            Check(!image.bits);
        }
        Convert(image);
    }
    {
        DibImage image;
        OneWayBuf buf(bytes.data(), bytes.size());
        std::istream in(&buf);
        try {
            ReadBmp(image, in);
        } catch (const std::runtime_error&) {
            Check(!image.bits);
        }
        Convert(image);
    }
    return 0;
}
