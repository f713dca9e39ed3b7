// fonts.cpp -- the font file registered for this process, in place of a system font table.
#include "platform/fonts.h"

namespace {
std::string& Registered() {
    static std::string name;
    return name;
}
}  // namespace

void RegisterFontFile(std::string_view gameName) { Registered() = gameName; }

void UnregisterFontFile(std::string_view gameName) {
    if (Registered() == gameName) Registered().clear();
}

std::string RegisteredFontFile() { return Registered(); }
