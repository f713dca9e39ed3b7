// replay_fuzz.cpp -- any bytes as a replay or an input script: refused with a line, or read into a replay that writes back as it read.
#include "frontend/replay.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool requireHeader : {true, false}) {
        Replay replay;
        std::string error;
        if (!ParseReplay(text, replay, error, requireHeader)) {
            if (error.rfind("line ", 0) != 0) std::abort();  // every refusal names its line
            continue;
        }
        if (!replay.hasHeader) continue;
        // What was read writes back as a file that reads back the same.
        const std::string written = FormatReplay(replay);
        Replay again;
        if (!ParseReplay(written, again, error) || FormatReplay(again) != written) std::abort();
    }
    return 0;
}
