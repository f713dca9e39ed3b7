// message_test.cpp -- timed area lines and how long each queued line stays on screen, through the simulator.
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Span {
    int first = 0, last = 0;
};

// For each text, the ticks during which it was the front of the queue.
std::map<std::string, Span> FrontSpans(const std::vector<Json>& lines) {
    std::map<std::string, Span> spans;
    for (const Json& j : lines) {
        if (j["messages"].arr().empty()) continue;
        const std::string& front = j["messages"][0].str();
        int tick = static_cast<int>(j["tick"].num());
        Span& s = spans[front];
        if (!s.first) s.first = tick;
        s.last = tick;
    }
    return spans;
}

std::vector<Json> RunArea(const std::string& messages, int ticks) {
    FixtureLevel f;
    f.write("level", "{ area = 1 }");
    f.write("msg", "{}");
    f.writeFlatBitmap(1, 60);
    f.write("1.area", "{ type = 2, messages = " + messages + " }");
    SimRun run = RunSim({"--root", f.root(), "--level", "1", "--ticks", std::to_string(ticks), "--trace", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.all();
}

TEST(SimMessages, LinesQueuedEverySecondStayForOneHundredThenOneHundredAndOneTicks) {
    // Area time before tick t is 20 t (StartLevel ran the area's first tick): entry k arrives at tick 50 (k + 1).
    std::vector<Json> lines = RunArea("[ \"A\", \"B\", \"C\" ]", 400);
    std::map<std::string, Span> s = FrontSpans(lines);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s["A"].first, 50);
    EXPECT_EQ(s["A"].last - s["A"].first + 1, 100);
    EXPECT_EQ(s["B"].first, 150);
    EXPECT_EQ(s["B"].last - s["B"].first + 1, 101);
    EXPECT_EQ(s["C"].first, 251);
    EXPECT_EQ(s["C"].last - s["C"].first + 1, 101);
    // Behind the clock: C, queued at tick 150, waits behind B.
    ASSERT_EQ(lines[149]["messages"].arr().size(), 2u);
    EXPECT_EQ(lines[149]["messages"][1].str(), "C");
}

TEST(SimMessages, AnEmptyLineIsAOneSecondPause) {
    std::vector<Json> lines = RunArea("[ \"A\", \"\", \"B\" ]", 300);
    EXPECT_TRUE(lines[48]["messages"].arr().empty());
    std::map<std::string, Span> s = FrontSpans(lines);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s["A"].first, 50);
    EXPECT_EQ(s["B"].first, 150);
    for (int t = 99; t < 149; ++t) EXPECT_EQ(lines[t]["messages"].arr().size(), 1u) << "tick " << t + 1;
}

TEST(SimMessages, TextsAreConvertedFromCp932) {
    // "はい" and a half-width katakana "ｱ" in CP932 bytes.
    std::vector<Json> lines = RunArea("[ \"\x82\xcd\x82\xa2\xb1\" ]", 60);
    EXPECT_EQ(lines[49]["messages"][0].str(), "はいｱ");
}

TEST(SimMessages, OverlongLinesAreNotQueued) {
    std::string longest(512, 'a'), tooLong(513, 'b');
    std::vector<Json> lines = RunArea("[ \"" + longest + "\", \"" + tooLong + "\", \"c\" ]", 300);
    std::map<std::string, Span> s = FrontSpans(lines);
    EXPECT_EQ(s.count(longest), 1u);
    EXPECT_EQ(s.count(tooLong), 0u);
    EXPECT_EQ(s["c"].first, 150);
}

}  // namespace
