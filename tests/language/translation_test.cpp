// translation_test.cpp -- a translation's strings over the original's item by item, its files missing, broken or huge, and the title's round of languages.
#include "language/language.h"
#include "shell/log.h"
#include "world/words.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first; the temporary stream writes and closes at the end of the
// statement.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The whole file as bytes.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test works in a run directory of its own, while log.txt stays where the
// process first opened it, so the lines a test adds are read from there.
class Translation : public ::testing::Test {
protected:
    // Shared by the whole suite: the folder holding log.txt.
    static inline fs::path logDir;

    static void SetUpTestSuite() {
        // mkdtemp fills in the XXXXXX in place, so it needs the string's writable buffer.
        std::string pattern = (fs::temp_directory_path() / "zub-lang-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        logDir = pattern;
        // The working directory must be logDir before the first log write, because that write
        // fixes where log.txt lives.
        fs::current_path(logDir);
        LogStream() << std::flush;  // opens log.txt here
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing.
        fs::remove_all(logDir, ec);
    }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zub-lang-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Put writes under dir_, the working directory, where the relative data/lang paths are
        // looked for.
        fs::current_path(dir_);
        // The log's length at this point; NewLogLines returns only what follows it.
        logStart_ = ReadAll(logDir / "log.txt").size();
    }
    void TearDown() override {
        // Back to the original language so the next test starts from it, and out of dir_ before it
        // is removed.
        UseLanguage("ja");
        fs::current_path(logDir);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void Put(const std::string& relative, const std::string& bytes) { Write(dir_ / relative, bytes); }

    // Lines the test added to the log, as UTF-8 (the log's own code page only differs outside ASCII).
    std::vector<std::string> NewLogLines() const {
        // Everything past logStart_, split at newlines.
        std::istringstream in(ReadAll(logDir / "log.txt").substr(logStart_));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
    size_t logStart_ = 0;
};

TEST_F(Translation, StringsReplaceTheOriginalItemByItem) {
    Put("data/lang/xx/strings",
        "{ name = Xish, heading = \"X heading\",\n"
        "  difficulty = [ \"One\", [ nested ], \"\", \"Four\" ],\n"  // 1 not a text, 2 empty, 4 and 5 missing
        "  clear_time = \"%d left\",\n"
        "  screen_switch = \"\xff\xfe broken\",\n"  // not UTF-8
        "  credits = { a = b },\n"                  // not a list
        "  words = { main_shot = BAM, game_over = \"All over\", dig = [ x ] },\n"
        "}\n");
    UseLanguage("xx");
    // A copy of the original strings, to check each fallback against.
    const GameText original = OriginalText();
    const GameText& t = CurrentText();
    EXPECT_EQ(CurrentLanguage(), "xx");
    EXPECT_EQ(t.name, u"Xish");
    EXPECT_EQ(t.heading, u"X heading");
    EXPECT_EQ(t.difficulty[0], u"One");
    // difficulty[1], a nested list, [2], empty, and [4], absent, keep the original; the log also
    // names difficulty[5], so the list has at least six entries.
    EXPECT_EQ(t.difficulty[1], original.difficulty[1]);
    EXPECT_EQ(t.difficulty[2], original.difficulty[2]);
    EXPECT_EQ(t.difficulty[3], u"Four");
    EXPECT_EQ(t.difficulty[4], original.difficulty[4]);
    EXPECT_EQ(t.clearTime, u"%d left");
    // The non-UTF-8 screen_switch, the credits object and the listed dig all fall back, as does
    // catHurt, which the file never names.
    EXPECT_EQ(t.screenSwitch, original.screenSwitch);
    EXPECT_EQ(t.credits, original.credits);
    EXPECT_EQ(t.mainShot, u"BAM");
    EXPECT_EQ(t.dig, original.dig);
    EXPECT_EQ(t.catHurt, original.catHurt);

    // The actors' table follows, and its words stay put while the language changes again.
    const char16_t* bam = GameWords().mainShot;
    EXPECT_EQ(std::u16string(bam), u"BAM");
    EXPECT_EQ(std::u16string(GameWords().gameOver), u"All over");
    EXPECT_EQ(std::u16string(GameWords().dig), original.dig);
    UseLanguage("ja");
    EXPECT_EQ(std::u16string(GameWords().mainShot), original.mainShot);
    // After the switch back the table holds the original again, yet the old pointer still reads
    // BAM, so its storage outlives the change.
    EXPECT_EQ(std::u16string(bam), u"BAM");

    // One line for the whole file, naming each item that fell back.
    const std::vector<std::string> log = NewLogLines();
    // All problems of one file share one line; the path is written with backslashes, and
    // words.clash, never given in the file, is listed as missing.
    ASSERT_EQ(log.size(), 1u);
    for (const char* item : {"difficulty[1] is not a text", "difficulty[2] is empty", "difficulty[4] is missing",
                             "difficulty[5] is missing", "screen_switch is not UTF-8", "credits is not a list",
                             "words.dig is not a text", "words.clash is missing", "data\\lang\\xx\\strings"})
        EXPECT_NE(log[0].find(item), std::string::npos) << item << "\n" << log[0];
}

TEST_F(Translation, WholeFilesThatCannotBeUsedGiveTheOriginalWithOneLineEach) {
    const struct {
        const char* what;
        std::string bytes;  // "" with `missing`
        bool missing;
        const char* logged;
    } cases[] = {
        {"missing", "", true, "is missing"},
        {"empty", "", false, "is not a { key = value } object"},
        {"a list", "[ a, b ]", false, "is not a { key = value } object"},
        {"truncated", "{ name = Cut, difficulty = [ \"A\", ", false, "difficulty[1] is missing"},
        {"huge", "{ name = Huge }" + std::string(kMaxTranslationBytes, ' '), false, "is larger than"},
        {"deeply nested", std::string(100000, '{'), false, "name is missing"},
        {"a clear time without %d", "{ clear_time = \"left: %s\" }", false, "clear_time does not hold %d once"},
        {"a clear time with two", "{ clear_time = \"%d and %d\" }", false, "clear_time does not hold %d once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh data folder and log mark for each case.
        fs::remove_all(dir_ / "data");
        fs::create_directories(dir_ / "data/lang/xx");
        if (!c.missing) Put("data/lang/xx/strings", c.bytes);
        logStart_ = ReadAll(logDir / "log.txt").size();
        UseLanguage("xx");
        const GameText original = OriginalText();
        // Whatever went wrong, clear_time and difficulty[5] keep the original, even for the
        // truncated file that does give a name.
        EXPECT_EQ(CurrentText().clearTime, original.clearTime);
        EXPECT_EQ(CurrentText().difficulty[5], original.difficulty[5]);
        const std::vector<std::string> log = NewLogLines();
        // Exactly one line for each file.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
    }
    // A folder for strings is unreadable as a file.
    fs::remove_all(dir_ / "data");
    // A folder named strings, so the path exists but is no file.
    fs::create_directories(dir_ / "data/lang/xx/strings");
    logStart_ = ReadAll(logDir / "log.txt").size();
    UseLanguage("xx");
    ASSERT_EQ(NewLogLines().size(), 1u);
    EXPECT_NE(NewLogLines()[0].find("cannot be read"), std::string::npos);
}

TEST_F(Translation, TheOriginalReadsNoFileAndLogsNothing) {
    // A file for ja is present but must not be read.
    Put("data/lang/ja/strings", "{ heading = Never }");
    UseLanguage("ja");
    EXPECT_EQ(CurrentText().heading, OriginalText().heading);
    UseLanguage("../../etc");  // not a code: the original too
    EXPECT_EQ(CurrentLanguage(), "ja");
    // Neither call writes to the log.
    EXPECT_TRUE(NewLogLines().empty());
}

TEST_F(Translation, ListsOfLinesAreOneItem) {
    Put("data/lang/xx/levels/1/msg",
        "{ gameover = [ \"Ouch\", \"\", \"Again\" ], complete = [ \"Yay\", { bad = 1 } ], }");
    UseLanguage("xx");
    {
        // The braces end the file object before the log is read; its line names messages, asked
        // for last, so it is written no earlier than that query.
        TranslationFile file(TranslationFileName(kMessageTextPattern, 1));
        ASSERT_TRUE(file.usable());
        const auto over = file.Lines("gameover");
        ASSERT_TRUE(over.has_value());
        EXPECT_EQ(*over, (std::vector<std::u16string>{u"Ouch", u"", u"Again"}));  // "" is a pause
        EXPECT_FALSE(file.Lines("complete").has_value());  // one bad entry: the whole list falls back
        EXPECT_FALSE(file.Lines("messages").has_value());
    }
    const std::vector<std::string> log = NewLogLines();
    ASSERT_EQ(log.size(), 2u) << "the strings file, then the message file";
    EXPECT_NE(log[0].find("data\\lang\\xx\\strings is missing"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("complete[1] is not a text"), std::string::npos) << log[1];
    EXPECT_NE(log[1].find("messages is missing"), std::string::npos) << log[1];
}

TEST_F(Translation, TheSwitchStepsThroughTheInstalledLanguagesInOrder) {
    Put("data/lang/en/strings", "{ name = English }");
    Put("data/lang/de/strings", "{ heading = Titel }");  // no name: the code stands for it
    Put("data/lang/pt_BR/strings", "{ name = \"Português\" }");
    // Bad is no language code, ja is the original and fr is a file, so none of them is listed.
    fs::create_directories(dir_ / "data/lang/Bad");
    fs::create_directories(dir_ / "data/lang/ja");
    Put("data/lang/fr", "a file, not a folder");
    // Installed languages come sorted: de, en, pt_BR.
    EXPECT_EQ(InstalledLanguages(), (std::vector<std::string>{"de", "en", "pt_BR"}));
    // pt_PT finds nothing, since pt has no folder of its own; de_AT falls back to de.
    EXPECT_EQ(FindLanguage("pt_PT"), "");
    EXPECT_EQ(FindLanguage("de_AT"), "de");
    EXPECT_EQ(FindLanguage("pt_BR"), "pt_BR");

    // The switch runs ja, de, en, pt_BR and back to ja; each is shown by its strings file's name,
    // de by its code and ja by 日本語.
    const struct {
        const char* from;
        const char* next;
        std::u16string name;
    } steps[] = {
        {"ja", "de", u"de"},
        {"de", "en", u"English"},
        {"en", "pt_BR", u"Português"},
        {"pt_BR", "ja", u"日本語"},
    };
    for (const auto& s : steps) {
        UseLanguage(s.from);
        EXPECT_EQ(NextLanguage(), s.next) << s.from;
        EXPECT_EQ(NextLanguageName(), s.name) << s.from;
    }
    UseLanguage("de");
    // de's own text also names it by its code.
    EXPECT_EQ(CurrentText().name, u"de");

    // With no language installed the switch has nowhere to go.
    fs::remove_all(dir_ / "data");
    UseLanguage("ja");
    EXPECT_EQ(NextLanguage(), "ja");
}

}  // namespace
