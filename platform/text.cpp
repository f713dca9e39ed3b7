// text.cpp -- code-page conversions through glibc iconv and a small hand-written UTF-8 codec.
#include "platform/text.h"

#include <iconv.h>
#include <cerrno>
#include <charconv>

namespace {

// One converter per direction for the whole process; iconv_open is costly and
// every caller runs on the main thread.
struct Converter {
    iconv_t cd;
    // iconv_open reports failure as (iconv_t)-1; ok() tests for it and the destructor then closes
    // nothing.
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != (iconv_t)-1) iconv_close(cd);
    }
    bool ok() const { return cd != (iconv_t)-1; }
    // Calling iconv with no input returns the converter to its initial state, so state left by an
    // earlier conversion does not carry over.
    void reset() { iconv(cd, nullptr, nullptr, nullptr, nullptr); }
};

Converter& FromCp932() {
    static Converter c("UTF-16LE", "CP932");
    return c;
}
Converter& ToCp932() {
    static Converter c("CP932", "UTF-16LE");
    return c;
}

constexpr char16_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i]; returns its length (0 when the bytes
// there are not a valid, shortest-form sequence) and the code point.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // Any other lead byte: 80 to BF (a continuation byte), C0, C1 or F5 to FF.
        return 0;
    }
    // A sequence cut off by the end of the text is invalid.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates: E0 80 80 builds 0, below the
    // 0x800 minimum, so 0 is returned. Example: E3 81 82 builds 3, then 0xC1, then 0x3042.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // Above the BMP a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving D83D
        // then DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// Converts one UTF-16 unit sequence (one character) to CP932; false when it has no form.
bool CharToCp932(const char16_t* units, size_t count, std::string& out) {
    Converter& c = ToCp932();
    if (!c.ok()) return false;
    c.reset();
    char in[4];
    for (size_t k = 0; k < count; ++k) {
        // Units go into the buffer low byte first, the order the UTF-16LE converter reads; at most
        // two units, four bytes, fit.
        in[2 * k] = static_cast<char>(units[k] & 0xFF);
        in[2 * k + 1] = static_cast<char>(units[k] >> 8);
    }
    char buf[8];
    char* inp = in;
    size_t inLeft = count * 2;
    char* outp = buf;
    size_t outLeft = sizeof buf;
    // Input left over means the character was only partly converted, which counts as having no
    // form.
    if (iconv(c.cd, &inp, &inLeft, &outp, &outLeft) == (size_t)-1 || inLeft != 0) return false;
    out.append(buf, outp);
    return true;
}

}  // namespace

std::u16string Cp932ToUtf16(std::string_view cp932) {
    std::u16string out;
    out.reserve(cp932.size());
    Converter& c = FromCp932();
    if (!c.ok()) {  // no converter: keep ASCII readable, mark the rest
        for (unsigned char b : cp932) out += b < 0x80 ? char16_t(b) : kReplacement;
        return out;
    }
    c.reset();
    char* inp = const_cast<char*>(cp932.data());
    size_t inLeft = cp932.size();
    char buf[1024];
    // When buf fills, iconv stops with E2BIG; the loop copies the output and calls again from
    // where it stopped.
    while (inLeft > 0) {
        char* outp = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(c.cd, &inp, &inLeft, &outp, &outLeft);
        for (char* p = buf; p + 1 < outp; p += 2)
            out += static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
        if (r == (size_t)-1 && errno != E2BIG) {
            // EILSEQ: an undecodable byte; EINVAL: a lead byte cut off at the end.
            out += kReplacement;
            // One byte is skipped per replacement, so a lone 0x82 at the end gives one U+FFFD and
            // decoding goes on after the bad byte.
            ++inp;
            --inLeft;
            c.reset();
        }
    }
    return out;
}

std::string Utf16ToCp932(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        size_t count = 1;
        // A high surrogate followed by a low one is converted as one character; the index step
        // below then passes the second unit.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            count = 2;
        else if (u >= 0xD800 && u <= 0xDFFF) {  // a lone surrogate
            out += '?';
            continue;
        }
        // Characters CP932 has no form for become '?'.
        if (!CharToCp932(&text[i], count, out)) out += '?';
        i += count - 1;
    }
    return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        // The input may mix UTF-8 with CP932; each position is tried as UTF-8 first, so a CP932
        // byte such as 0x82, which cannot start a UTF-8 sequence, passes through unchanged.
        size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 1) {
            out += utf8[i];
        } else if (len == 0) {
            out += utf8[i];  // not UTF-8: already a CP932 byte
            len = 1;
        } else {
            std::u16string u;
            AppendUtf16(u, cp);
            // Without a CP932 form the bytes were most likely CP932 that
            // happened to look like UTF-8: keep them as they are.
            if (!CharToCp932(u.data(), u.size(), out)) out.append(utf8.substr(i, len));
        }
        i += len;
    }
    return out;
}

bool ParseDecimal(std::string_view text, long long lo, long long hi, long long& out) {
    // At most 18 digits keeps every value below 10^18, inside long long, so from_chars cannot
    // overflow; only digits are accepted, so signs and spaces are refused.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Decoding turns each invalid byte into U+FFFD, whose encoding EF BF BD differs from that byte, so
// any invalid input fails the round trip; empty text passes.
bool IsUtf8(std::string_view bytes) { return Utf16ToUtf8(Utf8ToUtf16(bytes)) == bytes; }

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A lone surrogate is written as U+FFFD, the bytes EF BF BD.
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        size_t len = DecodeUtf8(utf8, i, cp);
        // Each invalid byte gives one U+FFFD and decoding resumes at the next byte: a cut-off E3
        // 81 at the end gives two.
        if (len == 0) {
            cp = kReplacement;
            len = 1;
        }
        AppendUtf16(out, cp);
        i += len;
    }
    return out;
}
