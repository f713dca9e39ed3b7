// language.h -- the language the game shows: choosing it, the translations installed as data, and their words over the original's.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datatree/datatree.h"
#include "world/assets.h"

// The original's language: it needs no folder, its words are built in and its own
// level files are CP932. Every other language is a folder under data\lang.
inline constexpr char kOriginalLanguage[] = "ja";
// Longest translation file read; a larger one is refused whole.
constexpr std::size_t kMaxTranslationBytes = std::size_t{1} << 20;
// Most language folders the title's switch steps through.
constexpr std::size_t kMaxLanguages = 100;

// --- Choosing ----------------------------------------------------------------

// A language code: two or three lower-case letters, optionally "_" and two
// upper-case letters ("en", "ast", "pt_BR").
bool IsLanguageCode(std::string_view code);

// Whether data\lang holds a folder named code.
using LanguageFolderCheck = std::function<bool(const std::string& code)>;
// The language the game has for a code: the folder ll_CC when there is one, else
// the folder ll, else the original for ll "ja" (exactly: "jam" is another
// language); "" when the game has none or the text is not a code.
std::string FindLanguage(std::string_view code, const LanguageFolderCheck& hasFolder);
// The same against the folders under data\lang on disk.
std::string FindLanguage(std::string_view code);

// An environment variable's value; nullptr when it is unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

struct LanguageChoice {
    std::string code;    // "ja" or an installed folder's code
    const char* reason;  // what decided it, for the log
};
// The language to start in, in gettext's order: the settings file's choice if the
// game has it; then the locale (the first non-empty of LC_ALL, LC_MESSAGES, LANG,
// its .codeset and @modifier cut off): empty, C or POSIX give the original and
// LANGUAGE is ignored, as gettext ignores it there; otherwise the first entry of
// the colon-separated LANGUAGE the game has, else the locale itself, else
// English, else (without an English folder) the original.
LanguageChoice ChooseLanguage(std::string_view settingsChoice, const EnvironmentReader& env,
                              const LanguageFolderCheck& hasFolder);

// The codes of the language folders under data\lang, sorted; not "ja", which the
// original is, and at most kMaxLanguages.
std::vector<std::string> InstalledLanguages();

// --- The game's own words -----------------------------------------------------

inline constexpr int kCreditCount = 3;

// Every word the game shows that is not in a level file, in one language.
struct GameText {
    std::u16string name;                                 // the language's own name, on the switch leading to it
    std::u16string heading;                              // the title's heading
    std::array<std::u16string, kLevelCount> difficulty;  // the title's entries, level 1 first
    std::u16string clearTime;                            // a stored best time; "%d" is the seconds left
    std::u16string screenSwitch;                         // the title's display switch
    std::array<std::u16string, kCreditCount> credits;    // the title's credit lines
    std::u16string mainShot, rapidShot, dig, clash;      // floating words (world/words.h says when)
    std::u16string enemyHurt, catHurt, spawn, eggShout;
    std::u16string defeat, gameOver;  // lines queued in the message window
};

// Where a word is shown, which decides the room it has.
enum class TextPlace { Heading, Difficulty, ClearTime, ScreenSwitch, LanguageName, Credit, FloatingWord, MessageLine };

// One text of a translation's strings file: where it sits in the file, where it
// is shown and which word of GameText it gives.
struct StringsEntry {
    const char* key;     // the file's key
    const char* member;  // the key inside that object ("words"), or nullptr
    int index;           // the element of the array at key, or -1
    TextPlace place;
    std::u16string& (*text)(GameText& words);
};
// Every text the strings file may give, in the file's order.
std::span<const StringsEntry> StringsEntries();
// "words.dig", "difficulty[2]": an entry as log lines and the checker name it.
std::string StringsEntryName(const StringsEntry& entry);
// The entry's slot in a strings file's root; nullptr when the entry sits in an
// object or a list and the file's key holds something else, problem then saying
// what ("words is missing", "difficulty is not a list [ ... ]").
DataValue* StringsEntrySlot(DataValue* root, const StringsEntry& entry, std::string& problem);
// Whether a clear-time text holds "%d" once and no other '%'.
bool IsClearTimeFormat(std::u16string_view text);

// The original's words, the fallback of every item of every translation.
GameText OriginalText();

// Shows a language FindLanguage gave: its strings file over the original's words
// item by item (the file's problems in one log line), for the title and for the
// words actors and the stage show (world/words.h). The original reads no file.
void UseLanguage(const std::string& code);
// The language shown; "ja" until UseLanguage says otherwise.
const std::string& CurrentLanguage();
const GameText& CurrentText();
// The language the title's switch leads to (the original first, then the
// installed codes in order, round again) and its own name as its strings file
// gives it (the code itself when it gives none). Both are the current language
// when no other is installed.
const std::string& NextLanguage();
const std::u16string& NextLanguageName();

// Chooses the language to start in (ChooseLanguage against the process's
// environment and data\lang), logs it unless it is the original, and shows it.
void StartInLanguage(std::string_view settingsChoice);

// --- A translation's files ------------------------------------------------------

// The current language's file from one of the patterns of world/assets.h.
std::string TranslationFileName(const char* pattern, int level = 0, int area = 0);

// One file of a translation (UTF-8 data-tree text), read and parsed at once. Each
// item that cannot be used is noted; when the reader goes, the notes become the
// file's one log line, and the caller keeps the original's item for each.
class TranslationFile {
public:
    explicit TranslationFile(std::string gameName);
    ~TranslationFile();
    TranslationFile(const TranslationFile&) = delete;
    TranslationFile& operator=(const TranslationFile&) = delete;

    // False when the file is missing, unreadable, too large or not an object.
    bool usable() const { return usable_; }
    DataValue*& root() { return tree_.slot(); }
    // The text at slot (named `what` in a note): valid UTF-8, cut at a zero byte
    // as the game's texts are; empty only when allowed. nullopt, noted, otherwise.
    std::optional<std::u16string> Text(DataValue* const& slot, const std::string& what, bool emptyAllowed);
    // The list of texts at key, every entry a text ("" included: a pause).
    std::optional<std::vector<std::u16string>> Lines(std::string_view key);
    // Notes an item the caller cannot use.
    void Note(std::string what);

private:
    std::string name_;
    DataHolder tree_;
    bool usable_ = false;
    std::string fileProblem_;         // the whole file fell back
    std::vector<std::string> notes_;  // items that fell back
};
