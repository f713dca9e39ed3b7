// text.h -- code-page conversion: CP932 (the game's data and log) <-> UTF-16 / UTF-8.
#pragma once
#include <string>
#include <string_view>

// CP932 bytes to UTF-16, as the system's ANSI code page would convert them.
// A byte that does not decode becomes U+FFFD; the rest still converts.
std::u16string Cp932ToUtf16(std::string_view cp932);
// UTF-16 to CP932; characters with no CP932 form become '?'.
std::string Utf16ToCp932(std::u16string_view text);
// UTF-8 (source literals) to CP932; bytes that are not valid UTF-8 pass through.
std::string Utf8ToCp932(std::string_view utf8);
// UTF-16 to UTF-8, for JSON output and tests.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);
// A whole text of decimal digits (no sign, no space, at most 18 of them) whose
// value lies within lo ... hi; out is left alone when it is not.
bool ParseDecimal(std::string_view text, long long lo, long long hi, long long& out);
// Whether the bytes are well-formed UTF-8: they come back unchanged through UTF-16.
bool IsUtf8(std::string_view bytes);
