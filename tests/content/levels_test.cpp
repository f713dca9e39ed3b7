// levels_test.cpp -- the six built levels hang together: files, enemies, positions, story lines, and they run.
#include "support.h"

#include "datatree/datatree.h"
#include "gfx/image.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

DataHolder Parse(const std::string& rel) {
    std::string bytes;
    EXPECT_TRUE(ReadBytes(DataDir() + "/" + rel, bytes)) << rel;
    return ParseDataText(bytes);
}

int AreaCount(int level) {
    DataHolder tree = Parse("levels/" + std::to_string(level) + "/level");
    int areas = 0;
    readValue(memberOf(tree.slot(), "area"), areas);
    return areas;
}

// Ceiling and floor rows per column, as the terrain reads them.
struct Tunnel {
    std::vector<int> ceiling, floor;
};

Tunnel ReadTunnel(const std::string& rel) {
    Tunnel t;
    std::ifstream in(DataDir() + "/" + rel, std::ios::binary);
    DibImage image;
    ReadBmp(image, in);
    ConvertDepth(image, 32);
    for (int c = 0; c < image.w; ++c) {
        int top = -1, bottom = -1;
        for (int r = 0; r < image.h; ++r)
            if (image.Row(r)[c * 4] & 1) {
                if (top < 0) top = r;
                bottom = r;
            }
        t.ceiling.push_back(top);
        t.floor.push_back(bottom);
    }
    return t;
}

// Width of a line in the message window: the face draws 32 pixels a full-width
// character and about half that for the rest, from x 90 to the frame's right cap at 580.
int LinePixels(const std::u16string& line) {
    int px = 0;
    for (char16_t c : line) px += c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 16 : 32;
    return px;
}

void CheckLines(DataValue*& array, const std::string& where) {
    for (uint32_t i = 0; i < array->size(); ++i) {
        const std::u16string line = Cp932ToUtf16(array->at(i)->text());
        EXPECT_EQ(line.find(u'\uFFFD'), std::u16string::npos) << where << " line " << i;
        EXPECT_LE(LinePixels(line), 490) << where << " line " << i << " runs past the window: " << Utf16ToUtf8(line);
    }
}

}  // namespace

TEST(Levels, AreasEnemiesAndLinesFitTheirTunnels) {
    std::set<std::string> used;
    for (int level = 1; level <= 6; ++level) {
        const std::string dir = "levels/" + std::to_string(level) + "/";
        const int areas = AreaCount(level);
        ASSERT_GE(areas, 2) << dir;
        DataHolder msg = Parse(dir + "msg");
        EXPECT_GE(memberOf(msg.slot(), "gameover")->size(), 1u) << dir;
        EXPECT_GE(memberOf(msg.slot(), "complete")->size(), 1u) << dir;
        CheckLines(memberOf(msg.slot(), "gameover"), dir + "msg gameover");
        CheckLines(memberOf(msg.slot(), "complete"), dir + "msg complete");
        for (int a = 1; a <= areas; ++a) {
            const std::string name = dir + std::to_string(a);
            SCOPED_TRACE(name);
            const Tunnel t = ReadTunnel(name + ".bmp");
            DataHolder area = Parse(name + ".area");
            CheckLines(memberOf(area.slot(), "messages"), name + ".area");
            EXPECT_GE(memberOf(area.slot(), "messages")->size(), 4u) << "every area tells a bit of the story";
            float posx = 2;
            readValueOr(2, posx, memberOf(area.slot(), "posx"));
            EXPECT_GE(posx, 2);
            EXPECT_LT(posx, t.floor.size() - 12) << "the start must lie before the exit";
            int maxEnemy = 0;
            readValueOr(0.f, maxEnemy, memberOf(area.slot(), "max_enemy"));
            EXPECT_GE(maxEnemy, 1);
            DataValue*& enemies = memberOf(area.slot(), "enemies");
            EXPECT_GE(enemies->size(), 1u);
            for (uint32_t i = 0; i < enemies->size(); ++i) {
                DataValue* const& e = enemies->at(i);
                const std::string type = e->find("name")->text();
                used.insert(type);
                float x = -1, y = -1, life = 0.01f;
                readValue(e->find("x"), x);
                ASSERT_GE(x, 4) << type << " " << i;
                ASSERT_LE(x, t.floor.size() - 6) << type << " " << i;
                readValueOr(0.01f, life, e->find("life"));
                EXPECT_GT(life, 0.1f) << type << " " << i << " would die from a graze";
                if (!e->find("y")->empty()) {
                    readValue(e->find("y"), y);
                    const int c = static_cast<int>(x);
                    EXPECT_GT(y, t.ceiling[c]) << type << " " << i << " starts inside the roof";
                    EXPECT_LT(y, t.floor[c]) << type << " " << i << " starts inside the ground";
                }
            }
        }
        // Boss levels end with their boss in an area that must be cleared.
        const char* boss = level == 3 || level == 5 ? "HornetBoss" : level == 6 ? "LastBoss" : nullptr;
        if (boss) {
            DataHolder last = Parse(dir + std::to_string(areas) + ".area");
            int type = 0;
            readValue(memberOf(last.slot(), "type"), type);
            EXPECT_EQ(type, 1) << dir;
            EXPECT_EQ(memberOf(last.slot(), "enemies")->at(0)->find("name")->text(), boss) << dir;
        }
    }
    for (const char* type : {"Mask", "Knight", "Naganeko", "Pot", "Stump", "Clay", "Egg", "HornetBoss", "Imo", "Bubble",
                             "SplitBubble", "Hornet", "Pinoko", "LastBoss"})
        EXPECT_TRUE(used.count(type)) << type << " appears in no level";
}

// What a run left in its log that is wrong with the content: any failure or exception,
// any line about a data file other than a picture loaded, and any picture the game asked
// for that is not there (the texture cache writes its line for a missing file too).
std::string ContentFaultsInLog(const std::string& root) {
    std::string faults;
    for (const std::string& line : zubtest::ReadLogLines(root)) {
        const std::string image = "Image:", loaded = "を読み込みました";
        if (line.find("失敗") != std::string::npos || line.find("例外") != std::string::npos) {
            faults += line + "\n";
        } else if (line.rfind(image, 0) == 0) {
            std::string name = line.substr(image.size(), line.find(loaded) - image.size());
            std::replace(name.begin(), name.end(), '\\', '/');
            if (line.find(loaded) == std::string::npos || !fs::is_regular_file(root + "/" + name))
                faults += line + " (no such picture)\n";
        } else if (line.find("data\\") != std::string::npos) {
            faults += line + "\n";
        }
    }
    return faults;
}

// Every level loads and plays 500 ticks headless, and gives the log nothing to say
// about its content. Runs in a copy of the run directory so the simulator's log and
// save stay out of the build.
TEST(Levels, EveryLevelRunsInTheSimulator) {
    const std::string sim = ZUB_BIN_DIR "/zubravel-sim";
    if (!fs::exists(sim)) GTEST_SKIP() << "zubravel-sim is not built";
    const std::string root = MakeTempDir();
    fs::copy(DataDir(), root + "/data", fs::copy_options::recursive);
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        const CommandResult r = RunCommand({sim, "--root", root, "--level", std::to_string(level), "--ticks", "500"});
        EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
        EXPECT_EQ(r.output.find("\"error\""), std::string::npos) << r.output.substr(0, 2000);
        EXPECT_EQ(ContentFaultsInLog(root), "");
    }
    RemoveTree(root);
}

// The first three seconds of each level drawn by the game's frame: every picture
// they ask for (the level's own and its first enemies') is there.
TEST(Levels, EveryLevelDrawsPicturesThatExist) {
    const std::string sim = ZUB_BIN_DIR "/zubravel-sim";
    if (!fs::exists(sim)) GTEST_SKIP() << "zubravel-sim is not built";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const std::string root = MakeTempDir();
    fs::copy(DataDir(), root + "/data", fs::copy_options::recursive);
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        // The X and GL libraries keep allocations until exit; leak checks belong to the headless run.
        const CommandResult r =
            RunCommand({"sh", "-c", "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" exec \"$0\" \"$@\"",
                        sim, "--root", root, "--level", std::to_string(level), "--ticks", "150", "--render"});
        EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
        const std::vector<std::string> log = zubtest::ReadLogLines(root);
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line == "Image:data\\ground.pngを読み込みました";
        })) << "the frame loaded no pictures";
        EXPECT_EQ(ContentFaultsInLog(root), "");
    }
    RemoveTree(root);
}
