// png_fuzz.cpp -- any bytes as a PNG file; whatever is read converts to 32 and 24 bits.
#include "gfx/image.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Aborting makes the fuzzer record the input as a failure.
void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DibImage image;
    bool ok = ReadPng(image, in);
    // A failed read must leave no pixels behind.
    if (!ok) {
        Check(!image.bits);
        return 0;
    }
    Check(image.bits && image.w >= 1 && image.h >= 1);
    // Rows are padded to four bytes: 5 pixels at 24 bits need 15 bytes, giving a stride of 16.
    Check(image.stride == ((((image.w * image.bitCount + 7) >> 3) + 3) & ~3));
    volatile uint8_t sink = 0;
    // Touching each row's last byte checks that every row lies inside the pixel buffer.
    for (int r = 0; r < image.h; ++r) sink = sink ^ image.Row(r)[image.stride - 1];
    Check(ConvertDepth(image, 32));
    Check(ConvertDepth(image, 24));
    return 0;
}
