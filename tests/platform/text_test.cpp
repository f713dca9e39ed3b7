// text_test.cpp -- code-page conversions: round trips, undecodable bytes, log pass-through.
#include "platform/text.h"

#include <gtest/gtest.h>

TEST(Cp932, DecodesAsTheWindowsCodePageDoes) {
    struct Case {
        std::string cp932;
        std::u16string utf16;
    } cases[] = {
        {"abc", u"abc"},
        {"\x5c\x7e", u"\\~"},  // backslash and tilde stay ASCII
        {"\x82\xa0\x83\x4c", u"あキ"},
        {"\x81\x60", u"\uFF5E"},  // wave dash as Windows maps it
        {"\xb1", u"\uFF71"},      // half-width katakana
        {"data\\\x83\x4c.bmp", u"data\\キ.bmp"},
        {"a\x82", u"a\uFFFD"},                    // lead byte cut off at the end
        {"\x82\xa0\xff\x82\xa0", u"あ\uFFFDあ"},  // a bad byte does not stop the rest
        {"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp932ToUtf16(c.cp932), c.utf16) << c.cp932;
    }
}

TEST(Cp932, EncodesAndReplacesWhatHasNoForm) {
    EXPECT_EQ(Utf16ToCp932(u"あキ\\"), "\x82\xa0\x83\x4c\\");
    EXPECT_EQ(Utf16ToCp932(u"a\u00f1b"), "a?b");  // no CP932 form
    EXPECT_EQ(Utf16ToCp932(u"x\xD800y"), "x?y");  // lone surrogate
    EXPECT_EQ(Utf16ToCp932(u"\U0001F600"), "?");  // pair without a form
}

// Every double-byte code (leads 0x81-0x9F and 0xE0-0xFC) that decodes to one character
// comes back: as itself when no other code decodes to that character, otherwise as the
// one code the encoder picks for it. The figures are glibc's table of CP932.
TEST(Cp932, DoubleByteCodesRoundTripExactly) {
    int decoded = 0, same = 0, canonical = 0;
    for (int lead = 0x81; lead <= 0xfc; ++lead) {
        if (lead >= 0xa0 && lead < 0xe0) continue;  // single-byte katakana
        for (int trail = 0x40; trail <= 0xfc; ++trail) {
            if (trail == 0x7f) continue;
            const std::string code{char(lead), char(trail)};
            const std::u16string wide = Cp932ToUtf16(code);
            if (wide.size() != 1 || wide[0] == u'\uFFFD') continue;
            ++decoded;
            const std::string back = Utf16ToCp932(wide);
            if (back == code) {
                ++same;
            } else {
                ++canonical;
                // A duplicate (the NEC and IBM copies of one character) comes back as another code of it.
                EXPECT_EQ(Cp932ToUtf16(back), wide) << std::hex << lead << " " << trail;
                EXPECT_EQ(Utf16ToCp932(Cp932ToUtf16(back)), back) << std::hex << lead << " " << trail;
            }
        }
    }
    EXPECT_EQ(same, 9206);
    EXPECT_EQ(canonical, 398);
    EXPECT_EQ(decoded, same + canonical);
}

TEST(Utf8ToCp932, ConvertsLiteralsAndPassesCp932BytesThrough) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"SDL_Initに成功しました。\n", "SDL_Init\x82\xc9\x90\xac\x8c\xf7\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n"},
        {"Sound:data\\ms\\a.wav", "Sound:data\\ms\\a.wav"},
        // A CP932 file name streamed next to a UTF-8 literal keeps its bytes.
        {"Image:\x83\x4c\x83\x83\x83\x89.png\xe3\x82\x92", "Image:\x83\x4c\x83\x83\x83\x89.png\x82\xf0"},
        {"\xff\xfe", "\xff\xfe"},
        {"\xe3\x81", "\xe3\x81"},  // a cut UTF-8 sequence passes through
        {"\xc3\xb1", "\xc3\xb1"},  // valid UTF-8 without a CP932 form: most likely CP932 bytes
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp932(c.in), c.out) << c.in;
}

TEST(Utf8, RoundTripsThroughUtf16) {
    std::string s = "aé€あ\U0001F600";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
    EXPECT_EQ(Utf8ToUtf16("a\xffz"), u"a\uFFFDz");
    EXPECT_EQ(Utf8ToUtf16("\xc0\x80"), u"\uFFFD\uFFFD");  // overlong form refused
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
}
