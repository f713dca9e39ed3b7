// message_fuzz.cpp -- any bytes as a CP932 message line: queued only when it converts to 1..512 UTF-16 units.
#include "platform/text.h"
#include "stage/message.h"
#include "stage/stage.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ClearMessages();
    QueueMessage(text);
    if (stage.messages.size() > 1) std::abort();
    if (!stage.messages.empty()) {
        const std::u16string& wide = stage.messages.front();
        if (wide.empty() || wide.size() > 512) std::abort();
        // Each byte gives at most one code unit.
        if (wide.size() > size) std::abort();
        // The log and the window convert it on; that never loses the whole line.
        std::string back = Utf16ToCp932(wide);
        if (back.empty()) std::abort();
    }
    ClearMessages();
    return 0;
}
