// replay_test.cpp -- replay files: the text as written, hostile files refused by line, the data digest, and the recorder's files.
#include "frontend/replay.h"
#include "frontend/recording.h"
#include "shell/input.h"
#include "stage/stage.h"
#include "support/support.h"
#include "world/random.h"
#include "world/terrain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every header field here differs from what a fresh Replay would hold, so a field that is dropped
// or swapped shows up in the round trip. The samples cover a tick 0 given twice (history lines
// before play), a fractional x, a negative x, a float that prints as 0.001, and button values 0
// through 3. The last sample's tick equals ticks, so a sample on the final tick is accepted.
Replay Example() {
    Replay r;
    r.hasHeader = true;
    r.level = 2;
    r.lang = "ja";
    r.result = ReplayResult::Clear;
    r.ticks = 40;
    r.timeLeftMs = 179200;
    r.data = "0123456789abcdef";
    r.state.random = 16807;
    r.state.terrain = 2147483647;
    r.state.summons = SeededAdditiveRandom(1);
    NextAdditiveRandom(r.state.summons);  // the oldest term no longer first in the array
    r.samples = {{0, 320, 240, 0}, {0, 100.5f, 0.25f, 1}, {1, -7, 480, 2}, {40, 639, 1e-3f, 3}};
    return r;
}

// Lists the generator's kTerms words in the order they will be consumed: from g.oldest, wrapping
// modulo kTerms, each as eight lowercase hex digits. For example, with oldest = 1 the text starts
// with terms[1] and ends with terms[0]. This builds the summons= value without relying on
// FormatReplay.
std::string SummonsText(const AdditiveRandom& g) {
    std::string text;
    for (int i = 0; i < AdditiveRandom::kTerms; ++i) {
        char word[16];
        // Only the first word goes without a leading comma, so the text has one comma fewer than
        // words and no trailing comma. BadFilesAreRefusedWithTheirLineNumber relies on this when
        // it cuts at the last comma to drop exactly one word.
        std::snprintf(word, sizeof word, "%s%08x", i ? "," : "", g.terms[(g.oldest + i) % AdditiveRandom::kTerms]);
        text += word;
    }
    return text;
}

// A valid replay's text around the given sample lines (and end).
std::string Header(int ticks = 40) {
    return std::string("# zubravel replay 1\n# level 2\n# lang ja\n# result clear\n# ticks ") + std::to_string(ticks) +
           "\n# time_left_ms 179200\n# data 0123456789abcdef\n# state random=1 terrain=1 summons=" +
           SummonsText(SeededAdditiveRandom(1)) + "\n";
}

TEST(ReplayFile, IsTheDocumentedTextAndReadsBackTheSame) {
    const Replay r = Example();
    // Compared byte for byte: floats print in their shortest form (1e-3f as 0.001, 100.5 as
    // 100.5), the state line carries the rotated summons words, and "# end" closes the file.
    const std::string text = FormatReplay(r);
    const std::string expected =
        "# zubravel replay 1\n# level 2\n# lang ja\n# result clear\n# ticks 40\n"
        "# time_left_ms 179200\n# data 0123456789abcdef\n# state random=16807 "
        "terrain=2147483647 summons=" +
        SummonsText(r.state.summons) + "\n0 320 240 0\n0 100.5 0.25 1\n1 -7 480 2\n40 639 0.001 3\n# end\n";
    EXPECT_EQ(text, expected);

    Replay back;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, back, error)) << error;
    EXPECT_TRUE(back.hasHeader);
    EXPECT_EQ(back.level, 2);
    EXPECT_EQ(back.lang, "ja");
    EXPECT_EQ(back.result, ReplayResult::Clear);
    EXPECT_EQ(back.ticks, 40);
    EXPECT_EQ(back.timeLeftMs, 179200);
    EXPECT_EQ(back.data, r.data);
    EXPECT_EQ(back.state.random, 16807);
    EXPECT_EQ(back.state.terrain, 2147483647);
    // The summons' generator goes on from the file as it would have gone on in the game.
    AdditiveRandom a = r.state.summons, b = back.state.summons;
    // The draws are compared rather than the arrays: a parsed generator could keep the same
    // sequence in another rotation of terms, and only the sequence matters for replaying.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(NextAdditiveRandom(a), NextAdditiveRandom(b)) << i;
    ASSERT_EQ(back.samples.size(), r.samples.size());
    for (size_t i = 0; i < r.samples.size(); ++i) {
        EXPECT_EQ(back.samples[i].tick, r.samples[i].tick) << i;
        // The tick is checked on its own line, apart from sameMouse.
        EXPECT_TRUE(back.samples[i].sameMouse(r.samples[i])) << i;
    }
    // Every float comes back exactly, whatever its digits.
    Replay odd = r;
    // These floats need many digits or an exponent: 1/3, a tiny negative, one near the float
    // maximum, and 123456.79f, which has no exact float value. Each must still come back as the
    // identical float after formatting and parsing.
    odd.samples = {{0, 0.1f, 1.0f / 3.0f, 0}, {1, 16383.75f, -1e-7f, 0}, {2, 123456.79f, 3.4e38f, 0}};
    ASSERT_TRUE(ParseReplay(FormatReplay(odd), back, error)) << error;
    for (size_t i = 0; i < odd.samples.size(); ++i) EXPECT_TRUE(back.samples[i].sameMouse(odd.samples[i])) << i;
}

TEST(ReplayFile, EveryResultAndLanguageCodeReadsBack) {
    for (ReplayResult result : {ReplayResult::Clear, ReplayResult::GameOver, ReplayResult::Quit})
        for (const char* lang : {"ja", "en", "ast", "pt_BR"}) {
            Replay r = Example();
            r.result = result;
            r.lang = lang;
            Replay back;
            std::string error;
            ASSERT_TRUE(ParseReplay(FormatReplay(r), back, error)) << error;
            EXPECT_EQ(back.result, result);
            EXPECT_EQ(back.lang, lang);
        }
}

TEST(ReplayFile, BadFilesAreRefusedWithTheirLineNumber) {
    const std::string h = Header();  // eight lines
    const std::string words = SummonsText(SeededAdditiveRandom(1));
    // Cutting at the last comma drops one word, which yields the "thirty" and "an empty summons
    // word" cases.
    const std::string thirty = words.substr(0, words.rfind(','));
    struct Case {
        const char* what;
        std::string text;
        // Only a prefix is checked (see the loop below), so the reader may add detail after it.
        const char* error;  // the start of the message
    };
    const Case cases[] = {
        {"empty", "", "line 1: the file is empty"},
        {"no header", "1 320 240 0\n# end\n", "line 1: not a replay"},
        {"garbage",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0",
         "line 1: not a replay"},
        {"a later version", "# zubravel replay 2\n", "line 1: not a replay"},
        {"garbage sample", h + "0 320 240 0\n1 2 three 0\n# end\n", "line 10: expected TICK X Y BUTTONS"},
        {"binary sample", h + std::string("\0\xff\x01 2 3", 7) + "\n# end\n", "line 9: expected TICK X Y BUTTONS"},
        {"too few fields", h + "1 320 240\n# end\n", "line 9: expected TICK X Y BUTTONS"},
        {"too many fields", h + "1 320 240 0 5\n# end\n", "line 9: expected TICK X Y BUTTONS"},
        {"buttons beyond two", h + "1 320 240 4\n# end\n", "line 9: expected TICK X Y BUTTONS"},
        {"negative tick", h + "-1 320 240 0\n# end\n", "line 9: expected TICK X Y BUTTONS"},
        {"not a number", h + "1 nan 240 0\n# end\n", "line 9: expected TICK X Y BUTTONS"},
        {"infinite", h + "1 320 1e39 0\n# end\n", "line 9: expected TICK X Y BUTTONS"},
        {"ticks out of order", h + "0 1 1 0\n5 1 1 0\n3 1 1 0\n# end\n", "line 11: ticks must increase"},
        {"a tick twice", h + "4 1 1 0\n4 2 2 0\n# end\n", "line 10: ticks must increase"},
        {"history after a tick", h + "1 1 1 0\n0 2 2 0\n# end\n", "line 10: ticks must increase"},
        {"past its ticks", Header(5) + "6 1 1 0\n# end\n", "line 9: tick 6 is past the replay's 5 ticks"},
        {"truncated in the header", h.substr(0, 60), "line 5: the replay stops before \"# end\""},
        {"truncated in a line", h + "0 320 240 0\n1 32", "line 10: expected TICK X Y BUTTONS"},
        {"truncated at a line's end", h + "0 320 240 0\n1 320 240 1\n", "line 10: the replay stops before \"# end\""},
        {"text after the end", h + "1 1 1 0\n# end\n2 1 1 0\n", "line 11: text after \"# end\""},
        {"no level",
         "# zubravel replay 1\n# lang ja\n# result clear\n# ticks 4\n# time_left_ms 0\n# data "
         "0123456789abcdef\n# state random=1 terrain=1 summons=" +
             SummonsText(SeededAdditiveRandom(1)) + "\n1 1 1 0\n# end\n",
         "line 8: the header has no \"# level\" line"},
        {"a level beyond the six", "# zubravel replay 1\n# level 7\n", "line 2: not a value for \"# level\": 7"},
        {"level zero", "# zubravel replay 1\n# level 0\n", "line 2: not a value for \"# level\""},
        {"a second level", "# zubravel replay 1\n# level 1\n# level 2\n", "line 3: a second \"# level\" line"},
        {"unknown result", "# zubravel replay 1\n# result won\n", "line 2: not a value for \"# result\": won"},
        {"not a language code", "# zubravel replay 1\n# lang ../../x\n", "line 2: not a value for \"# lang\""},
        {"ticks too many", "# zubravel replay 1\n# ticks 360001\n", "line 2: not a value for \"# ticks\""},
        {"huge ticks", "# zubravel replay 1\n# ticks 99999999999999999999999\n", "line 2: not a value for \"# ticks\""},
        {"time left beyond the clock", "# zubravel replay 1\n# time_left_ms 180001\n",
         "line 2: not a value for \"# time_left_ms\""},
        {"short digest", "# zubravel replay 1\n# data 0123\n", "line 2: not a value for \"# data\""},
        {"state without summons", "# zubravel replay 1\n# state random=1 terrain=1\n",
         "line 2: not a value for \"# state\""},
        {"thirty summons words", "# zubravel replay 1\n# state random=1 terrain=1 summons=" + thirty + "\n",
         "line 2: not a value for \"# state\""},
        {"an empty summons word", "# zubravel replay 1\n# state random=1 terrain=1 summons=" + thirty + ",\n",
         "line 2: not a value for \"# state\""},
        {"thirty-two summons words",
         "# zubravel replay 1\n# state random=1 terrain=1 summons=" + SummonsText(SeededAdditiveRandom(1)) + ",1\n",
         "line 2: not a value for \"# state\""},
        {"negative random state",
         "# zubravel replay 1\n# state random=-1 terrain=1 summons=" + SummonsText(SeededAdditiveRandom(1)) + "\n",
         "line 2: not a value for \"# state\""},
    };
    // Each case must fail, and its error must start with the expected text (rfind at position 0).
    for (const Case& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(ParseReplay(c.text, r, error)) << c.what;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
    // Blank lines, comments, a later version's keys and Windows line ends are no fault.
    Replay r;
    std::string error;
    // h.substr(20) drops the 20-character magic line so that it can be given again with a CRLF
    // ending. The extra "\n" after h makes a blank line. There is also an unknown "# speed" key, a
    // trailing comment on a sample, and blank lines after "# end".
    EXPECT_TRUE(ParseReplay("# zubravel replay 1\r\n# note from a player\n# speed 2\n" + h.substr(20) +
                                "\n0 1 1 0  # the start\r\n\n# a comment\n1 2 2 1\n# end\n\n",
                            r, error))
        << error;
    // Comments and blank lines produce no samples, only the two sample lines count.
    EXPECT_EQ(r.samples.size(), 2u);
}

// Without a header the same reader takes the simulator's plain scripts: '#' comments
// anywhere, tick 0 lines for the history, no end line.
TEST(ReplayFile, PlainScriptsNeedNoHeader) {
    Replay r;
    std::string error;
    // The fourth argument false lets the text start without the "# zubravel replay 1" header and
    // end without "# end". Two tick 0 lines are allowed as history.
    ASSERT_TRUE(ParseReplay("# aim left\n0 5 5 0\n0 6 6 0\n1 0 240 0  # press next\n2 0 240 1\n", r, error, false))
        << error;
    EXPECT_FALSE(r.hasHeader);
    ASSERT_EQ(r.samples.size(), 4u);
    EXPECT_EQ(r.samples[1].x, 6);
    EXPECT_EQ(r.samples[3].buttons, 1u);
    // Empty text is accepted here, while with a header required it is refused as "the file is
    // empty".
    EXPECT_TRUE(ParseReplay("", r, error, false));
    // Even in this mode a repeated tick is refused, and the report names the second line.
    EXPECT_FALSE(ParseReplay("2 1 1 0\n2 1 1 0\n", r, error, false));
    EXPECT_EQ(error, "line 2: ticks must increase");
}

// Each test runs inside its own fresh run directory, because the digest and the recorder work with
// relative "data/..." and "replays/..." paths. A failure to make or enter the directory stops the
// test before anything is written.
class ReplayDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zubtest::MakeRunDir();
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        // Leaves the directory before removing it, so the process never stays in a removed folder.
        chdir("/");
        zubtest::RemoveRunDir(dir);
    }
    // Creates any missing parent folders and replaces the file's bytes, so later calls with the
    // same path act as edits.
    void Put(const std::string& relative, const std::string& bytes) {
        const fs::path path = fs::path(dir) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string dir;
};

TEST_F(ReplayDir, HugeMissingAndOddFilesAreRefusedWithoutReadingThemWhole) {
    Replay r;
    std::string error;
    EXPECT_FALSE(ReadReplayFile(dir + "/missing.rep", r, error));
    EXPECT_EQ(error, "cannot read " + dir + "/missing.rep");
    // A directory path must fail as well, not be read as an empty file.
    EXPECT_FALSE(ReadReplayFile(dir, r, error)) << "a folder";
    // Gigabytes (a sparse file): only the first 16 MiB and a byte are read.
    {
        std::ofstream(dir + "/huge.rep") << Header();
        ASSERT_EQ(truncate((dir + "/huge.rep").c_str(), off_t{4} << 30), 0);
    }
    EXPECT_FALSE(ReadReplayFile(dir + "/huge.rep", r, error));
    EXPECT_EQ(error, "line 9: the file goes on past 16 MiB, longer than any replay");
    // One that just fits is read.
    std::string text = Header(kMaxReplayTicks);
    text += "# end\n";
    text.resize(kMaxReplayBytes - 1, ' ');
    text += "\n";
    std::ofstream(dir + "/fits.rep") << text;
    EXPECT_TRUE(ReadReplayFile(dir + "/fits.rep", r, error)) << error;
}

TEST_F(ReplayDir, TheDataDigestFollowsWhatTheLevelsSimulationReads) {
    Put("data/levels/1/level", "{ area = 1 }");
    Put("data/levels/1/1.bmp", "BM");
    Put("data/levels/2/level", "{ area = 2 }");
    Put("data/puppets/egg/0.model", "m");
    Put("data/puppets/egg/body.png", "p");
    Put("data/lang/en/strings", "s");
    Put("data/lang/en/levels/1/msg", "m");
    const std::string start = LevelDataDigest(1, "ja");
    // The digest is always 16 characters, the same width the "# data" header field holds.
    EXPECT_EQ(start.size(), 16u);
    EXPECT_EQ(LevelDataDigest(1, "ja"), start) << "the same files give the same digest";
    // The edits build on each other: each row's expectation compares against the digest after the
    // rows before it, not against start.
    const struct {
        const char* what;
        const char* file;
        const char* bytes;
        bool changes;
    } edits[] = {
        {"a level file", "data/levels/1/level", "{ area = 2 }", true},
        {"a new area", "data/levels/1/2.area", "{}", true},
        {"a puppet's model", "data/puppets/egg/0.model", "n", true},
        {"a new puppet", "data/puppets/pot/a.pose", "x", true},
        {"another level", "data/levels/2/level", "{ area = 3 }", false},
        {"a puppet's picture", "data/puppets/egg/body.png", "q", false},
        {"a translation", "data/lang/en/levels/1/msg", "n", false},
    };
    std::string before = start;
    for (const auto& e : edits) {
        Put(e.file, e.bytes);
        const std::string now = LevelDataDigest(1, "ja");
        EXPECT_EQ(now != before, e.changes) << e.what;
        before = now;
    }
    // A translation's strings and its level lines count in its language.
    const std::string english = LevelDataDigest(1, "en");
    EXPECT_NE(english, before);
    Put("data/lang/en/levels/1/msg", "o");
    EXPECT_NE(LevelDataDigest(1, "en"), english);
    EXPECT_EQ(LevelDataDigest(1, "ja"), before);
}

TEST_F(ReplayDir, GeneratorStatesAreTakenAndSetBack) {
    // Taken first and restored last, so later tests see the global generators as they were.
    const GeneratorStates saved = CaptureGenerators();
    GameRandomState = 12345;
    GameTerrain.seed = 678;
    SummonRandom = SeededAdditiveRandom(99);
    const GeneratorStates s = CaptureGenerators();
    // This draw is made after the capture, so once the states are restored the next draw must
    // repeat it.
    const int32_t draw = NextAdditiveRandom(SummonRandom);
    // Advances the game generator as well, so the restore has to undo both.
    GameRandom();
    RestoreGenerators(s);
    EXPECT_EQ(GameRandomState, 12345);
    EXPECT_EQ(GameTerrain.seed, 678);
    EXPECT_EQ(NextAdditiveRandom(SummonRandom), draw);
    RestoreGenerators(saved);
}

// The recorder as the frame function drives it: the history at the start, a line only
// where the mouse changes, the files it leaves, and a folder it cannot make.
TEST_F(ReplayDir, TheRecorderWritesTheLastPlayAndTheBestClear) {
    // Eight samples before BeginRecording, x = 0..7 with the button down only on the last one.
    // They become the eight tick 0 history lines of the file.
    for (int i = 0; i < 8; ++i) PushMouseSample(static_cast<float>(i), 100, i == 7 ? 1u : 0u);
    BeginRecording(3);
    // Ticks are counted from 1. Tick 1 repeats the last history sample and tick 3 repeats tick 2,
    // so neither is written. Tick 2 releases the button and writes "2 7 100 0". Tick 4 moves and
    // writes "4 50 60 2", and tick 5 repeats it. Five ticks are recorded in all.
    const float moves[][3] = {{7, 100, 1}, {7, 100, 0}, {7, 100, 0}, {50, 60, 2}, {50, 60, 2}};
    for (const auto& m : moves) {
        PushMouseSample(m[0], m[1], static_cast<uint32_t>(m[2]));
        RecordStageTick();
    }
    // This clear leaves the same text in both level-3-last.rep and level-3-best.rep.
    ASSERT_TRUE(FinishRecording(ReplayResult::Clear, 150000, true));
    // With no recording open this call reports success and writes nothing. The equality of last
    // and best below shows the Quit did not replace the last play.
    EXPECT_TRUE(FinishRecording(ReplayResult::Quit, 0, true)) << "nothing is being recorded any more";
    std::string last, best;
    ASSERT_TRUE(zubtest::ReadBytes(dir + "/replays/level-3-last.rep", last));
    ASSERT_TRUE(zubtest::ReadBytes(dir + "/replays/level-3-best.rep", best));
    EXPECT_EQ(last, best);
    Replay r;
    std::string error;
    ASSERT_TRUE(ParseReplay(last, r, error)) << error;
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.lang, "ja");
    EXPECT_EQ(r.result, ReplayResult::Clear);
    EXPECT_EQ(r.ticks, 5);
    EXPECT_EQ(r.timeLeftMs, 150000);
    EXPECT_EQ(r.data, LevelDataDigest(3, "ja"));
    const std::string tail =
        "\n0 0 100 0\n0 1 100 0\n0 2 100 0\n0 3 100 0\n0 4 100 0\n0 5 100 0\n0 6 100 0\n"
        "0 7 100 1\n2 7 100 0\n4 50 60 2\n# end\n";
    ASSERT_GT(last.size(), tail.size());
    // Only the tail is compared: the header's state and digest depend on the generators and data
    // at the time of recording.
    EXPECT_EQ(last.substr(last.size() - tail.size()), tail);

    // A game over writes the last play only; a folder that cannot be made is one failed write.
    BeginRecording(3);
    RecordStageTick();
    ASSERT_TRUE(FinishRecording(ReplayResult::GameOver, 0, false));
    ASSERT_TRUE(zubtest::ReadBytes(dir + "/replays/level-3-last.rep", last));
    ASSERT_TRUE(ParseReplay(last, r, error)) << error;
    EXPECT_EQ(r.result, ReplayResult::GameOver);
    ASSERT_TRUE(zubtest::ReadBytes(dir + "/replays/level-3-best.rep", best));
    // The game over replaced only the last file, so best still holds the earlier clear.
    EXPECT_NE(best, last);
    fs::remove_all(dir + "/replays");
    // A plain file named replays stands where the folder must go, so the folder cannot be made.
    Put("replays", "a file where the folder goes");
    BeginRecording(3);
    EXPECT_FALSE(FinishRecording(ReplayResult::Clear, 1000, true));
}

}  // namespace
