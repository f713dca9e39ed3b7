// contentc_test.cpp -- the content compiler rejects bad sources with a line number, and the checker finds broken data.
#include "content/support.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// outName picks the output file name. Names such as "1.area", "level", "msg", "strings" or
// "3.text" pull in that file kind's key checks, while "out" gets none.
struct CompileCase {
    const char* mode;  // "tree", "text" or "bitmap"
    std::string source;
    const char* expect;           // part of the error message
    const char* outName = "out";  // the game's files are checked for their keys
};

// Writes the source to dir/src, runs contentc with the mode, the source and the destination, then
// reads the destination back. out is cleared first so bytes from an earlier call cannot linger in
// it.
CommandResult Compile(const std::string& mode, const std::string& source, const std::string& dir, std::string& out,
                      const std::string& outName = "out") {
    WriteBytes(dir + "/src", source);
    const CommandResult r = RunCommand({ContentcPath(), mode, dir + "/src", dir + "/" + outName});
    out.clear();
    ReadBytes(dir + "/" + outName, out);
    return r;
}

// A 24-bit bottom-up BMP, all pixels open.
std::string TinyBmp(int w, int h) {
    // Each row holds three bytes per pixel, padded up to a multiple of four. For example, w = 5
    // gives 15 + 3 = 18, and 18 & ~3 = 16; w = 20 gives 60.
    const int stride = (w * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header. 0xE1 is odd, so every blue byte
    // has its low bit set, which is what marks a pixel open.
    std::string b(54 + stride * h, '\xE1');
    auto put = [&](size_t at, uint32_t v, int n) {
        // Bytes past the fourth are written as zero, so one 16-byte call clears several header
        // fields at once.
        for (int k = 0; k < n; ++k) b[at + k] = char(k < 4 ? (v >> (8 * k)) & 0xFF : 0);  // n may pass 4 bytes
    };
    b[0] = 'B', b[1] = 'M';
    // The fields are: file size, reserved, pixel data offset 54, info header size 40, width, and a
    // positive height, meaning rows are stored bottom-up.
    put(2, b.size(), 4), put(6, 0, 4), put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4);
    // These set one plane, 24 bits per pixel, no compression and image size 0. The closing 16 zero
    // bytes cover resolution and palette counts, ending the header exactly at byte 54.
    put(26, 1, 2), put(28, 24, 2), put(30, 0, 4), put(34, 0, 4), put(38, 0, 16);
    return b;
}

// Replaces the first `from` in the file at path with `to`.
void ReplaceInFile(const std::string& path, const std::string& from, const std::string& to) {
    std::string text;
    ReadBytes(path, text);
    // `from` must occur in the file. Otherwise find returns npos and std::string::replace throws
    // std::out_of_range.
    text.replace(text.find(from), from.size(), to);
    WriteBytes(path, text);
}

}  // namespace

// All cases share one temporary folder, and each case's output is removed after it runs.
TEST(Contentc, BadSourcesAreRejectedWithTheirLine) {
    const std::vector<CompileCase> cases = {
        {"tree", "{\n  a = 1,\n", "line 3: an object is not closed"},
        {"tree", "{\n  a = hello world,\n}", "line 2: a bare word holds a blank"},
        {"tree", "{ a = \"ねこ\",\n  b = \"\xF0\x9F\x98\xBA\" }", "line 2: a character has no CP932 form"},
        {"tree", "{ a = 1 }\n{ b = 2 }", "text after the first value"},
        {"tree", "{ a 1 }", "expected '=' after the key a"},
        {"tree", "[ \"unclosed ]", "a quoted text is not closed"},
        {"tree", "{ a = [1, 2 }", "expected ',' or ']'"},
        {"bitmap", "height 10\n0 2 8\n20 6 5\n", "line 3: the floor must lie at least one row below the ceiling"},
        {"bitmap", "height 10\n0 2 8\n5 2 8\n", "the width (last x + 1) must be"},
        {"bitmap", "0 2 8\n20 2 8\n", "no 'height' line"},
        {"bitmap", "height 10\n0 2 8\n20 2 8\n10 2 8\n", "line 4: x must grow"},
        {"bitmap", "height 10\n1 2 8\n20 2 8\n", "the first x must be 0"},
        {"bitmap", "height 10\n0 2 8 9\n20 2 8\n", "line 2: unexpected '9'"},
        {"bitmap", "height 99999\n0 2 8\n20 2 8\n", "height must be"},
        {"tree", "{ max_enemmy = 2, type = 1 }", "the area file has keys the game does not read: max_enemmy", "1.area"},
        {"tree", "{ enemies = [ { name = Mask, x = 3 }, { name = Pot, xx = 3 } ] }",
         "enemy 1 has keys the game does not read: xx", "2.area"},
        {"tree", "{ areas = 2 }", "the level file has keys the game does not read: areas", "level"},
        {"tree", "[ 1, 2 ]", "the level file is not an object", "level"},
        {"tree", "{ gameover = [], completed = [] }", "the message file has keys the game does not read: completed",
         "msg"},
        // A translation's files stay UTF-8 and hold only what the game reads, in the form it reads.
        {"text", "{ name = Deutsch,\n  heading = \"\xff\xfe\" }", "line 2: not UTF-8 text", "strings"},
        {"text", "{\n  name = Deutsch,\n  title = x,\n}", "the strings file has keys the game does not read: title",
         "strings"},
        {"text", "{ words = { main_shot = BAM, boom = x } }", "words has keys the game does not read: boom", "strings"},
        {"text", "{ difficulty = [ a, b, c, d, e, f, g ] }", "difficulty has 7 entries; the game shows 6", "strings"},
        {"text", "{ difficulty = \"Easy\" }", "difficulty is not a list", "strings"},
        {"text", "{ credits = [ a, [ b ], c ] }", "credits[1] is not a text", "strings"},
        {"text", "{ clear_time = \"%d s and %d\" }", "clear_time does not hold %d once", "strings"},
        {"text", "{ name = \"\" }", "name is empty", "strings"},
        {"text", "{ gameover = [ a ], won = [ b ] }", "the message file has keys the game does not read: won", "msg"},
        {"text", "{ messages = \"one line\" }", "messages is not a list", "3.text"},
        {"text", "{ messages = [ a ], posx = 3 }", "the text file has keys the game does not read: posx", "3.text"},
        {"text", "# no value\n", "a value is missing at the end of the file", "3.text"},
    };
    const std::string dir = MakeTempDir();
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.source);
        std::string out;
        const CommandResult r = Compile(c.mode, c.source, dir, out, c.outName);
        // A rejected source makes contentc exit with status 1; the message may come on either
        // stream, since both are collected.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
        EXPECT_TRUE(out.empty()) << "no output file for a rejected source";
        // Removing the output ensures a later case with the same outName starts without a leftover
        // file.
        fs::remove(dir + "/" + c.outName);
    }
    RemoveTree(dir);
}

TEST(Contentc, TreeDropsCommentsAndWritesCp932) {
    const std::string dir = MakeTempDir();
    std::string out;
    // The comment line is dropped but its newline stays, so the output starts with "\n". The empty
    // string and trailing comma pass through unchanged.
    const CommandResult r = Compile("tree", "# note\n{ messages = [ \"ねこ だよ\", \"\" ], }\n", dir, out);
    ASSERT_EQ(r.status, 0) << r.output;
    // Only the quoted Japanese differs after conversion; the ASCII around it is the same in CP932.
    EXPECT_EQ(out, "\n{ messages = [ " + Utf8ToCp932("\"ねこ だよ\"") + ", \"\" ], }\n");
    RemoveTree(dir);
}

TEST(Contentc, TextDropsCommentsAndKeepsUtf8) {
    const std::string dir = MakeTempDir();
    std::string out;
    const std::string body = "{ messages = [ \"Über den Fluss…\", \"\", \"猫\" ], }\n";
    const CommandResult r = Compile("text", "# a translator's note\n" + body, dir, out, "1.text");
    ASSERT_EQ(r.status, 0) << r.output;
    // In text mode the UTF-8 body must come back byte for byte, with only the comment's text
    // removed.
    EXPECT_EQ(out, "\n" + body);
    RemoveTree(dir);
}

TEST(Contentc, BitmapMarksOpenRowsWithOddBlue) {
    const std::string dir = MakeTempDir();
    std::string bmp;
    // The source sets height 12, then x top bottom per line: x 0 is open over rows 3..8, x 10 over
    // rows 3..8, and x 19 over rows 5..10. The width is therefore 19 + 1 = 20.
    const CommandResult r = Compile("bitmap", "height 12\n0 3 8\n10 3 8\n19 5 10\n", dir, bmp);
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_GE(bmp.size(), 54u);
    // Three little-endian bytes are enough for the small width and height read here.
    auto le = [&](size_t at) { return uint8_t(bmp[at]) | uint8_t(bmp[at + 1]) << 8 | uint8_t(bmp[at + 2]) << 16; };
    EXPECT_EQ(le(18), 20u);  // width: last x + 1
    EXPECT_EQ(le(22), 12u);  // height, positive: bottom-up rows
    EXPECT_EQ(uint8_t(bmp[28]), 24);
    const size_t stride = (20 * 3 + 3) & ~3;
    ASSERT_EQ(bmp.size(), 54 + stride * 12);
    // Rows are stored bottom-up, so picture row 0 is the last stored row, at 11 - row. The blue
    // byte comes first in each three-byte pixel.
    auto blue = [&](int col, int row) { return uint8_t(bmp[54 + (11 - row) * stride + col * 3]); };
    for (int row = 0; row < 12; ++row) {
        // Open rows are inclusive at both ends, so "0 3 8" opens rows 3 through 8 of column 0.
        EXPECT_EQ(blue(0, row) & 1, (row >= 3 && row <= 8) ? 1 : 0) << "column 0 row " << row;
        EXPECT_EQ(blue(19, row) & 1, (row >= 5 && row <= 10) ? 1 : 0) << "column 19 row " << row;
    }
    RemoveTree(dir);
}

// The checker against the data the build made: only the puppets, which
// another part of the content provides, may be missing.
TEST(ContentcCheck, BuiltDataLacksOnlyPuppetFiles) {
    // Every output line other than the "no problems found" summary counts as a report.
    const CommandResult r = RunCommand({ContentcPath(), "check", DataDir()});
    std::istringstream lines(r.output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        if (line.find("no problems found") != std::string::npos) continue;
        ++count;
        // rfind with position 0 returning 0 means the line starts with the puppets folder.
        EXPECT_EQ(line.rfind("data\\puppets\\", 0), 0u) << line;
        EXPECT_NE(line.find(": missing"), std::string::npos) << line;
    }
    // The exit status is 1 exactly when at least one report line appeared.
    EXPECT_EQ(r.status, count ? 1 : 0);
}

// breakIt receives the path of a copied data folder and damages one thing in it.
struct BreakCase {
    const char* what;
    std::function<void(const std::string& data)> breakIt;
    const char* expect;
};

TEST(ContentcCheck, FindsEachKindOfFault) {
    // Game data files are stored in CP932, so UTF-8 written in the test is converted first.
    auto text = [](const std::string& path, const std::string& utf8) { WriteBytes(path, Utf8ToCp932(utf8)); };
    // Draws an SVG of the given size and rasterises it to PNG with rsvg-convert. When extra is
    // non-empty, the PNG is re-encoded through ImageMagick's convert with that prefix, for example
    // "PNG8:" for a palette image. The return statuses of both commands are ignored.
    auto png = [](const std::string& path, int w, int h, const char* extra) {
        const std::string svg = path + ".svg";
        WriteBytes(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
                            std::to_string(h) + "'><rect width='4' height='4'/></svg>");
        RunCommand({"rsvg-convert", "--format=png", "--output=" + path, svg});
        if (*extra) RunCommand({"convert", path, extra, path});
        fs::remove(svg);
    };
    const std::vector<BreakCase> cases = {
        {"missing sound", [](const std::string& d) { fs::remove(d + "/ms/Au00.wav"); }, "data\\ms\\Au00.wav: missing"},
        {"not a MIDI", [](const std::string& d) { WriteBytes(d + "/ms/fx01.mid", "RIFF"); },
         "data\\ms\\fx01.mid: not a MIDI file"},
        {"odd picture size", [&](const std::string& d) { png(d + "/cat.png", 100, 64, ""); },
         "data\\cat.png: sides 100 x 64 are not powers of two"},
        {"palette picture", [&](const std::string& d) { png(d + "/bl.png", 64, 64, "PNG8:"); },
         "data\\bl.png: not 24-bit RGB or 32-bit RGBA"},
        {"odd picture size for big screens", [&](const std::string& d) { png(d + "/cat@2x.png", 200, 128, ""); },
         "data\\cat@2x.png: sides 200 x 128 are not powers of two"},
        {"a part's picture for big screens that is not one",
         [](const std::string& d) { WriteBytes(d + "/puppets/mask/face@2x.png", "GIF89a"); },
         "data\\puppets\\mask\\face@2x.png: not a PNG file"},
        {"corrupt picture body",
         [](const std::string& d) {
             std::string b;
             ReadBytes(d + "/fire.png", b);
             // Keeping the first 60 bytes preserves the 8-byte signature and the header chunk, so
             // the file still looks like a PNG but its image data is zeros.
             WriteBytes(d + "/fire.png", b.substr(0, 60) + std::string(b.size() - 60, '\0'));
         },
         "data\\fire.png: does not decode"},
        {"narrow bitmap", [](const std::string& d) { WriteBytes(d + "/levels/1/1.bmp", TinyBmp(8, 20)); },
         "data\\levels\\1\\1.bmp: narrower than 11 columns"},
        {"truncated bitmap",
         [](const std::string& d) { WriteBytes(d + "/levels/1/2.bmp", TinyBmp(40, 20).substr(0, 300)); },
         "data\\levels\\1\\2.bmp: truncated"},
        {"unknown enemy",
         [&](const std::string& d) { text(d + "/levels/2/1.area", "{ enemies = [ { name = Dragon, x = 5 } ] }"); },
         "data\\levels\\2\\1.area: enemy 0 names the unknown type \"Dragon\""},
        {"enemy without x",
         [&](const std::string& d) { text(d + "/levels/2/2.area", "{ enemies = [ { name = Mask } ] }"); },
         "data\\levels\\2\\2.area: enemy 0 has no \"x\" number"},
        {"bad CP932",
         [](const std::string& d) { WriteBytes(d + "/levels/3/msg", "{ gameover = [ \"ok\", \"\x81\" ] }"); },
         "data\\levels\\3\\msg: line 1: gameover[1] does not convert from CP932"},
        {"bad CP932 in a file not in the strict form",
         [](const std::string& d) { WriteBytes(d + "/levels/3/msg", "{ gameover = [ ok \"\x81\" ] }"); },
         "data\\levels\\3\\msg: \"gameover\" entry 0 does not convert from CP932"},
        {"an original line that spills",
         [&](const std::string& d) {
             text(d + "/levels/1/2.area",
                  "{\n  messages = [\n    \"\",\n    \"ながい ながい ながい ながい ながい\",\n  ],\n}");
         },
         "data\\levels\\1\\2.area: line 4: messages[1] \"ながい ながい ながい ながい ながい\" is 563 px wide at size "
         "32; "
         "the message window has 545 px"},
        {"a translated line that spills",
         [](const std::string& d) {
             WriteBytes(d + "/lang/en/levels/2/1.text",
                        "{\n  messages = [\n    \"Short\",\n    \"\",\n    \"This line is one character too long!\",\n "
                        " ],\n}");
         },
         "data\\lang\\en\\levels\\2\\1.text: line 5: messages[2] \"This line is one character too long!\" is 612 px "
         "wide at size 32; the message window has 545 px"},
        {"a glyph the font lacks",
         [](const std::string& d) {
             WriteBytes(d + "/lang/en/levels/2/msg",
                        "{\n  gameover = [ \"Shalom \xd7\x90\" ],\n  complete = [ x ],\n}");
         },
         "data\\lang\\en\\levels\\2\\msg: line 2: gameover[0] \"Shalom \xd7\x90\" has no glyph for U+05D0 in the font"},
        {"a title entry that spills",
         [](const std::string& d) {
             // Reports cut a quoted text to 37 characters plus "...". "Super Easy, for Cats Who
             // Have Never P" is exactly 37 characters.
             ReplaceInFile(d + "/lang/en/strings", "\"Super Easy\"", "\"Super Easy, for Cats Who Have Never Played\"");
         },
         "data\\lang\\en\\strings: line 9: difficulty[0] \"Super Easy, for Cats Who Have Never P...\" is 535.5 px wide "
         "at size 24; its place on "
         "the title has 500 px"},
        {"a clear time that runs into its row's name",
         [](const std::string& d) {
             // The width is measured with %d filled as 180, and the report shows "Cleared this one
             // with 180 seconds lef", 37 characters.
             ReplaceInFile(d + "/lang/en/strings", "\"Cleared, %d s left\"",
                           "\"Cleared this one with %d seconds left over\"");
         },
         "data\\lang\\en\\strings: clear_time \"Cleared this one with 180 seconds lef...\" ends at x 564.3, past the "
         "start of difficulty[0] \"Super Easy\" at x 472.5"},
        {"a translation file missing", [](const std::string& d) { fs::remove(d + "/lang/en/levels/4/3.text"); },
         "data\\lang\\en\\levels\\4\\3.text: missing"},
        {"a translation with comments",
         [](const std::string& d) { WriteBytes(d + "/lang/en/levels/4/msg", "# no\n{}"); },
         "data\\lang\\en\\levels\\4\\msg: line 1: a bare word holds a blank"},
        {"a folder that is no code", [](const std::string& d) { fs::create_directories(d + "/lang/English"); },
         "data\\lang\\English: is not a language code"},
        {"more areas than files", [&](const std::string& d) { text(d + "/levels/4/level", "{ area = 5 }"); },
         "data\\levels\\4\\5.area: missing"},
        {"no areas", [&](const std::string& d) { text(d + "/levels/5/level", "{ }"); },
         "data\\levels\\5\\level: \"area\" must be a number of 1 or more"},
        {"start outside", [&](const std::string& d) { text(d + "/levels/6/1.area", "{ posx = 900 }"); },
         "data\\levels\\6\\1.area: \"posx\" lies outside"},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = MakeTempDir();
        // Each case damages its own full copy, so faults never add up across cases and the built
        // data itself is untouched.
        fs::copy(DataDir(), dir + "/data", fs::copy_options::recursive);
        c.breakIt(dir + "/data");
        const CommandResult r = RunCommand({ContentcPath(), "check", dir + "/data"});
        EXPECT_EQ(r.status, 1);
        // A line that starts with the expected report: the game name must be whole, not merely contain it.
        bool found = false;
        std::istringstream lines(r.output);
        // Once a line matches, found stays true for the rest of the output.
        for (std::string line; std::getline(lines, line);) found = found || line.rfind(c.expect, 0) == 0;
        EXPECT_TRUE(found) << r.output;
        RemoveTree(dir);
    }
}

// Builds a puppet folder with one good part, one part whose texture is missing and that has too
// few corners, and one part file that does not exist, then checks each report.
TEST(ContentcCheck, ReadsPuppetTablesAndPoses) {
    const std::string dir = MakeTempDir();
    const std::string data = dir + "/data";
    fs::copy(DataDir(), data, fs::copy_options::recursive);
    const std::string boss = data + "/puppets/lastboss/";
    fs::create_directories(boss);
    fs::copy_file(DataDir() + "/bl.png", boss + "body.png");
    const std::string part =
        "{ texture = body.png, pic_frame = [ {x=-1,y=1,u=0,v=0}, {x=1,y=1,u=1,v=0}, {x=1,y=-1,u=1,v=1}, "
        "{x=-1,y=-1,u=0,v=1} ],"
        " joints = [ {x=0,y=1} ], bound = [ {x=0,y=0,r=1,kind=0} ] }";
    WriteBytes(boss + "body.part", part);
    WriteBytes(boss + "bad.part", "{ texture = nothere.png, pic_frame = [ {x=0,y=0,u=0,v=0} ] }");
    // Link 0 uses joint 0 of bad.part, which declares no joints. Link 1 names part 7 of a
    // three-part model.
    WriteBytes(boss + "0.model",
               "{ parts = [ body.part, bad.part, gone.part ],"
               "  joints_link = [ { part_num = [0, 1], joint_num = [0, 0], length = 1 },"
               "                  { part_num = [0, 7], joint_num = [0, 0], length = 1 } ] }");
    std::string pose = "[";
    // 48 numbers, each followed by a comma, is 16 per part for three parts.
    for (int i = 0; i < 48; ++i) pose += "1,";
    WriteBytes(boss + "normal.pose", pose + "]");
    WriteBytes(boss + "a0.pose", "[1, 2, 3]");
    const CommandResult r = RunCommand({ContentcPath(), "check", data});
    EXPECT_EQ(r.status, 1);
    for (const char* expect : {
             "data\\puppets\\lastboss\\gone.part: missing",
             "data\\puppets\\lastboss\\nothere.png: missing",
             "data\\puppets\\lastboss\\bad.part: \"pic_frame\" has fewer than 4 corners",
             "data\\puppets\\lastboss\\0.model: link 0 names a missing joint",
             "data\\puppets\\lastboss\\0.model: link 1 names a missing part",
             "data\\puppets\\lastboss\\0.model: the last boss needs part 14",
             "data\\puppets\\lastboss\\a0.pose: holds 3 numbers; the model's 3 parts need 48",
         })
        EXPECT_NE(r.output.find(expect), std::string::npos) << expect << "\n" << r.output;
    // A pose of the right length must raise no report, unlike a0.pose.
    EXPECT_EQ(r.output.find("lastboss\\normal.pose"), std::string::npos) << "a pose of the right length is fine";
    EXPECT_EQ(r.output.find("body.png"), std::string::npos) << "a good texture is fine";
    RemoveTree(dir);
}
