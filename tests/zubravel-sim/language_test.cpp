// language_test.cpp -- the simulator in a translation: its lines at the area's seconds, and files that fall back to the original's.
#include "zubravel-sim/sim_support.h"

#include "datatree/datatree.h"
#include "platform/files.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool Holds(const Json& line, const std::string& text) {
    for (const Json& m : line["messages"].arr())
        if (m.str() == text) return true;
    return false;
}

std::vector<std::string> LogLines(const std::string& root) {
    std::string bytes;
    ReadFile(root + "/log.txt", bytes);
    std::istringstream in(Utf16ToUtf8(Cp932ToUtf16(bytes)));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Entry k of an area's lines is queued k + 1 seconds into the area: after tick
// 50 (k + 1), as the original's are. Each English line of level 1's first area
// is seen first at its tick, at the back of the queue.
TEST(SimLanguage, LevelOneInEnglishQueuesItsLinesAtTheTicksItsTextGives) {
    const fs::path text = fs::path(ZUB_RUN_DIR) / "data" / "lang" / "en" / "levels" / "1" / "1.text";
    std::string bytes;
    if (!ReadFile(text.string(), bytes)) GTEST_SKIP() << "no built English at " << text;
    DataHolder tree = ParseDataText(bytes);
    DataValue*& messages = memberOf(tree.slot(), "messages");
    ASSERT_GT(messages->size(), 10u);

    BuiltDataRoot built;
    SimRun run =
        RunSim({"--root", built.root.string(), "--level", "1", "--lang", "en", "--ticks", "1260", "--trace", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Json> lines = run.all();
    ASSERT_EQ(lines.size(), 1260u);
    int checked = 0;
    for (uint32_t k = 0; k < messages->size(); ++k) {
        const std::string& line = messages->at(k)->text();
        if (line.empty()) continue;  // a pause
        const size_t tick = 50 * (k + 1);
        ASSERT_LE(tick, lines.size());
        const Json& at = lines[tick - 1];
        if (at["area"].num() != 1 || at["state"].num() != 0) break;  // the cat left or lost
        for (size_t t = 0; t + 1 < tick; ++t) ASSERT_FALSE(Holds(lines[t], line)) << line << " before tick " << tick;
        ASSERT_FALSE(at["messages"].arr().empty()) << "tick " << tick;
        EXPECT_EQ(at["messages"].arr().back().str(), line) << "tick " << tick;
        ++checked;
    }
    EXPECT_GE(checked, 10) << "the cat should stay in the first area for most of its lines";

    // The same run in the original shows the Japanese line at the first second.
    SimRun ja = RunSim({"--root", built.root.string(), "--level", "1", "--lang", "ja", "--ticks", "50"});
    ASSERT_EQ(ja.status, 0) << ja.err;
    ASSERT_FALSE(ja.last()["messages"].arr().empty());
    EXPECT_EQ(ja.last()["messages"][0].str(), "ここが うわさの どうくつ…");
    EXPECT_EQ(lines[49]["messages"][0].str(), messages->at(0)->text());
}

// A level of one area that nobody leaves: the clock runs out, and a click shows the closing line.
void WriteLevel(const FixtureLevel& f) {
    f.write("level", "{ area = 1 }");
    f.write("msg", Utf8ToCp932("{ gameover = [ \"まけた\" ], complete = [ \"かった\" ] }"));
    f.writeFlatBitmap(1, 60);
    f.write("1.area", Utf8ToCp932("{ type = 2, messages = [ \"あ\", \"\", \"い\" ] }"));
    std::ofstream(f.path("click")) << "9050 320 240 1\n9060 320 240 0\n";
}

struct FallbackCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // under data/lang/xx
    const char* first;                                       // the line queued at the first second
    const char* third;                                       // at the third
    const char* over;                                        // the word the game over queues
    const char* closing;                                     // the closing line after the click
    std::vector<const char*> logged;                         // one log line each, in order
};

TEST(SimLanguage, EachFileFallsBackToTheOriginalAloneWithOneLogLine) {
    const std::vector<FallbackCase> cases = {
        {"only the folder",
         {},
         "あ",
         "い",
         "あー\u3000おわった",
         "まけた",
         {"strings is missing", "levels\\1\\msg is missing", "levels\\1\\1.text is missing"}},
        {"every file translated",
         {{"strings", "{ words = { game_over = \"Over!\" } }"},
          {"levels/1/msg", "{ gameover = [ \"Lost\" ], complete = [ \"Won\" ] }"},
          {"levels/1/1.text", "{ messages = [ \"A\", \"\", \"B\" ] }"}},
         "A",
         "B",
         "Over!",
         "Lost",
         {"strings: name is missing"}},  // the other words of the file fall back in the same line
        {"broken lines and a missing list",
         {{"strings", "[ not, an, object ]"},
          {"levels/1/msg", "{ complete = [ \"Won\" ] }"},
          {"levels/1/1.text", "{ messages = \"not a list\" }"}},
         "あ",
         "い",
         "あー\u3000おわった",
         "まけた",
         {"strings is not a { key = value } object", "msg: gameover is missing", "1.text: messages is not a list"}},
        {"not UTF-8 and huge",
         {{"strings", "{ words = { game_over = \"\x82\xa0\" } }"},
          {"levels/1/msg", "{ gameover = [ \"x\" ] }" + std::string(1u << 21, ' ')},
          {"levels/1/1.text", "{ messages = [ \"A\", \"\", \"\xff\" ] }"}},
         "あ",
         "い",
         "あー\u3000おわった",
         "まけた",
         {"words.game_over is not UTF-8", "msg is larger than", "messages[2] is not UTF-8"}},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureLevel f;
        WriteLevel(f);
        fs::create_directories(f.path("data/lang/xx"));
        for (const auto& [name, bytes] : c.files) f.writeFile("data/lang/xx/" + name, bytes);
        SimRun run = RunSim({"--root", f.root(), "--level", "1", "--lang", "xx", "--ticks", "9100", "--trace", "1",
                             "--input", f.path("click")});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Json> lines = run.all();
        ASSERT_GE(lines.size(), 9060u);
        EXPECT_EQ(lines[49]["messages"].arr().back().str(), c.first);
        EXPECT_EQ(lines[149]["messages"].arr().back().str(), c.third);
        const auto over = std::find_if(lines.begin(), lines.end(), [](const Json& j) { return j["state"].num() == 1; });
        ASSERT_NE(over, lines.end()) << "the clock ran out";
        EXPECT_TRUE(Holds(*over, c.over));
        EXPECT_EQ(lines[9059]["messages"].arr().back().str(), c.closing);

        const std::vector<std::string> log = LogLines(f.root());
        ASSERT_EQ(log.size(), c.logged.size());
        for (size_t i = 0; i < log.size(); ++i) EXPECT_NE(log[i].find(c.logged[i]), std::string::npos) << log[i];
    }
}

}  // namespace
