// language.cpp -- the language choice, the installed translations, and reading their files with the original's words as fallback.
#include "language/language.h"

#include "platform/files.h"
#include "platform/text.h"
#include "shell/log.h"
#include "world/words.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace {

// The original's words on the title. Its floating and queued words are world/words.h's defaults.
constexpr std::u16string_view kOriginalName = u"日本語";
constexpr std::u16string_view kOriginalHeading = u"ZUBRAVEL  ずぶらべる";
constexpr std::u16string_view kOriginalDifficulty[kLevelCount] = {
    u"ちょーかんたん", u"かんたん", u"ふつう", u"むずかしい", u"ちょーむずかしい", u"ふぁいなる",
};
constexpr std::u16string_view kOriginalClearTime = u"のこりTIME%dでクリアずみ";
constexpr std::u16string_view kOriginalScreenSwitch = u"スクーンきりかえ";
constexpr std::u16string_view kOriginalCredits[kCreditCount] = {
    u"つくったひと ZUBRAVEL",
    u"BGMそざい TimGM6mbさま",
    u"SEそざい SoXさま",
};

// Each accessor is a plain function that returns one slot of a GameText, so a row of
// kStringsEntries can name the string it fills through a function pointer without storing any
// state.
template <int I>
std::u16string& Difficulty(GameText& t) {
    return t.difficulty[I];
}
template <int I>
std::u16string& Credit(GameText& t) {
    return t.credits[I];
}
template <std::u16string GameText::*Field>
std::u16string& Word(GameText& t) {
    return t.*Field;
}

// Each row gives key, member, index, place and accessor. A member means the key must hold an
// object and the text is that member; an index means the key must hold a list and the text is that
// item; with neither, the key's own value is the text. For example, the row {"words", "dig"} reads
// words.dig, and {"difficulty", nullptr, 2} reads difficulty[2].
constexpr StringsEntry kStringsEntries[] = {
    {"name", nullptr, -1, TextPlace::LanguageName, Word<&GameText::name>},
    {"heading", nullptr, -1, TextPlace::Heading, Word<&GameText::heading>},
    {"difficulty", nullptr, 0, TextPlace::Difficulty, Difficulty<0>},
    {"difficulty", nullptr, 1, TextPlace::Difficulty, Difficulty<1>},
    {"difficulty", nullptr, 2, TextPlace::Difficulty, Difficulty<2>},
    {"difficulty", nullptr, 3, TextPlace::Difficulty, Difficulty<3>},
    {"difficulty", nullptr, 4, TextPlace::Difficulty, Difficulty<4>},
    {"difficulty", nullptr, 5, TextPlace::Difficulty, Difficulty<5>},
    {"clear_time", nullptr, -1, TextPlace::ClearTime, Word<&GameText::clearTime>},
    {"screen_switch", nullptr, -1, TextPlace::ScreenSwitch, Word<&GameText::screenSwitch>},
    {"credits", nullptr, 0, TextPlace::Credit, Credit<0>},
    {"credits", nullptr, 1, TextPlace::Credit, Credit<1>},
    {"credits", nullptr, 2, TextPlace::Credit, Credit<2>},
    {"words", "main_shot", -1, TextPlace::FloatingWord, Word<&GameText::mainShot>},
    {"words", "rapid_shot", -1, TextPlace::FloatingWord, Word<&GameText::rapidShot>},
    {"words", "dig", -1, TextPlace::FloatingWord, Word<&GameText::dig>},
    {"words", "clash", -1, TextPlace::FloatingWord, Word<&GameText::clash>},
    {"words", "enemy_hurt", -1, TextPlace::FloatingWord, Word<&GameText::enemyHurt>},
    {"words", "cat_hurt", -1, TextPlace::FloatingWord, Word<&GameText::catHurt>},
    {"words", "spawn", -1, TextPlace::FloatingWord, Word<&GameText::spawn>},
    {"words", "egg_shout", -1, TextPlace::FloatingWord, Word<&GameText::eggShout>},
    {"words", "defeat", -1, TextPlace::MessageLine, Word<&GameText::defeat>},
    {"words", "game_over", -1, TextPlace::MessageLine, Word<&GameText::gameOver>},
};
// Adding a level needs a new difficulty row above, or the last level would keep the original's
// word.
static_assert(kLevelCount == 6, "one difficulty entry per level");

// The language shown now and its texts, plus the language the title's switch moves to next and
// that language's own name; everything starts as the original.
struct Current {
    std::string code = kOriginalLanguage;
    GameText text = OriginalText();
    std::string next = kOriginalLanguage;
    std::u16string nextName = std::u16string(kOriginalName);
};

// As a function-local static, it is built on its first call, not during static initialisation.
Current& State() {
    static Current current;
    return current;
}

// The pattern takes the code as %s, then level and area as ints, in that order; snprintf cuts a
// name longer than 159 bytes.
std::string Format(const char* pattern, const std::string& code, int level, int area) {
    char name[160];
    std::snprintf(name, sizeof name, pattern, code.c_str(), level, area);
    return name;
}

// The locale's language: the value without its ".codeset" and "@modifier".
std::string_view LocaleName(std::string_view value) { return value.substr(0, value.find_first_of(".@")); }

// Floating words keep a pointer to their text, so every word ever shown stays
// where it is for the rest of the run; the same word is kept once.
const char16_t* Kept(const std::u16string& word) {
    // A std::set never moves its nodes, so each returned pointer stays valid for the run;
    // inserting a word already there returns the stored copy.
    static std::set<std::u16string> kept;
    return kept.insert(word).first->c_str();
}

void ShowWords(const GameText& t) {
    // The original shows world/words.h's defaults, which a default WorldWords holds.
    if (State().code == kOriginalLanguage) {
        SetWorldWords(WorldWords{});
        return;
    }
    SetWorldWords({.mainShot = Kept(t.mainShot),
                   .rapidShot = Kept(t.rapidShot),
                   .dig = Kept(t.dig),
                   .clash = Kept(t.clash),
                   .enemyHurt = Kept(t.enemyHurt),
                   .catHurt = Kept(t.catHurt),
                   .spawn = Kept(t.spawn),
                   .eggShout = Kept(t.eggShout),
                   .defeat = Kept(t.defeat),
                   .gameOver = Kept(t.gameOver)});
}

// A language's own name from its strings file, read quietly: the file's problems
// are logged when the language is shown, not when its name is.
std::u16string NameOf(const std::string& code) {
    // The original's name is built in and needs no file.
    if (code == kOriginalLanguage) return std::u16string(kOriginalName);
    std::string bytes;
    // Format is given this code, not the current one, because the name asked for is usually the
    // next language's.
    if (ReadGameFile(Format(kStringsFilePattern, code, 0, 0), bytes, kMaxTranslationBytes)) {
        DataHolder tree = ParseDataText(bytes);
        if (tree->type() == DATA_OBJECT) {
            DataValue* const& name = tree->find("name");
            const std::string& text = name->text();
            // Only a non-empty UTF-8 text with no NUL counts; anything else shows the bare code,
            // so "fr" with a bad file appears as "fr".
            if (name->type() == DATA_SCALAR && !text.empty() && text.find('\0') == std::string::npos && IsUtf8(text))
                return Utf8ToUtf16(text);
        }
    }
    return Utf8ToUtf16(code);
}

// The strings file's texts over the original's, item by item. A container of the
// wrong kind ("words" that is not an object) is noted once for all its entries.
void ReadStrings(TranslationFile& file, GameText& text) {
    // Keys already reported: a missing "words" object gives one note, not one for each of its ten
    // rows.
    std::set<std::string> noted;
    for (const StringsEntry& entry : kStringsEntries) {
        std::string problem;
        // A null slot means only a container of the wrong kind; a missing leaf still comes back,
        // and Text notes it.
        DataValue* slot = StringsEntrySlot(file.root(), entry, problem);
        if (!slot) {
            if (noted.insert(entry.key).second) file.Note(problem);
            continue;
        }
        std::optional<std::u16string> found = file.Text(slot, StringsEntryName(entry), false);
        // For example, "%d left" passes, but "100% in %d" fails because its first % does not start
        // the %d.
        if (found && entry.place == TextPlace::ClearTime && !IsClearTimeFormat(*found)) {
            file.Note(StringsEntryName(entry) + " does not hold %d once");
            found.reset();
        }
        // Only accepted texts overwrite; any rejected entry keeps the original's text from
        // OriginalText.
        if (found) entry.text(text) = std::move(*found);
    }
}

bool HasLanguageFolder(const std::string& code) {
    std::error_code ec;
    // Any filesystem error is swallowed through ec and counts as no folder.
    return std::filesystem::is_directory(NativePath(std::string(kLanguagesFolder) + "\\" + code), ec);
}

}  // namespace

// --- Choosing ----------------------------------------------------------------

bool IsLanguageCode(std::string_view code) {
    // The code must have two or three lowercase letters, optionally followed by '_' and exactly
    // two uppercase letters: "en", "eng" and "pt_BR" pass, while "e", "en_us", "en-US" and
    // "en_USA" fail.
    size_t i = 0;
    while (i < code.size() && code[i] >= 'a' && code[i] <= 'z') ++i;
    if (i < 2 || i > 3) return false;
    if (i == code.size()) return true;
    return code.size() == i + 3 && code[i] == '_' && code[i + 1] >= 'A' && code[i + 1] <= 'Z' && code[i + 2] >= 'A' &&
           code[i + 2] <= 'Z';
}

// A region folder is tried first, then the bare language. For example, "pt_BR" with only a pt
// folder gives "pt". The original needs no folder, so any region of its language falls back to it
// when that region has no folder.
std::string FindLanguage(std::string_view code, const LanguageFolderCheck& hasFolder) {
    if (!IsLanguageCode(code)) return "";
    const std::string full(code);
    const std::string language = full.substr(0, full.find('_'));
    if (full != language && hasFolder(full)) return full;
    if (language == kOriginalLanguage) return kOriginalLanguage;
    if (hasFolder(language)) return language;
    return "";
}

std::string FindLanguage(std::string_view code) { return FindLanguage(code, HasLanguageFolder); }

LanguageChoice ChooseLanguage(std::string_view settingsChoice, const EnvironmentReader& env,
                              const LanguageFolderCheck& hasFolder) {
    // A settings value that names nothing installed is ignored, and the choice goes on to the
    // environment.
    if (!settingsChoice.empty()) {
        std::string code = FindLanguage(settingsChoice, hasFolder);
        if (!code.empty()) return {code, "the settings file"};
    }
    std::string_view locale;
    // Like gettext, the first non-empty variable of these three wins, with its codeset and
    // modifier dropped.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(name);
        if (value && *value) {
            locale = LocaleName(value);
            break;
        }
    }
    // A C or POSIX locale shows the original without consulting LANGUAGE.
    if (locale.empty() || locale == "C" || locale == "POSIX") return {kOriginalLanguage, "the C locale"};
    // Entries are tried left to right. With LANGUAGE "fr:de" and only a de folder installed, "fr"
    // fails and "de" is chosen. An empty entry, as in "fr::de", fails IsLanguageCode and is
    // skipped.
    if (const char* list = env("LANGUAGE")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            std::string code = FindLanguage(LocaleName(rest.substr(0, colon)), hasFolder);
            if (!code.empty()) return {code, "LANGUAGE"};
            // Once the piece without a colon has been tried, rest becomes empty and the loop ends.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    std::string code = FindLanguage(locale, hasFolder);
    if (!code.empty()) return {code, "the locale"};
    // English is the fallback before the original, and only when its folder exists.
    code = FindLanguage("en", hasFolder);
    if (!code.empty()) return {code, "the default"};
    return {kOriginalLanguage, "the default (no English installed)"};
}

std::vector<std::string> InstalledLanguages() {
    std::vector<std::string> codes;
    std::error_code ec;
    std::filesystem::directory_iterator it(NativePath(kLanguagesFolder), ec), end;
    // Entries beyond a generous count are not looked at, so a hostile folder cannot stall the title.
    for (size_t seen = 0; !ec && it != end && seen < 100 * kMaxLanguages; it.increment(ec), ++seen) {
        const std::string name = it->path().filename().string();
        std::error_code dirError;
        // The original's folder is left out because UseLanguage always puts the original first in
        // the cycle.
        if (name != kOriginalLanguage && IsLanguageCode(name) && it->is_directory(dirError)) codes.push_back(name);
    }
    std::sort(codes.begin(), codes.end());
    // Sorting comes before truncation, so the names dropped beyond kMaxLanguages are the
    // alphabetically last.
    if (codes.size() > kMaxLanguages) codes.resize(kMaxLanguages);
    return codes;
}

// --- The game's own words -----------------------------------------------------

std::span<const StringsEntry> StringsEntries() { return kStringsEntries; }

// The name used in notes: "name", "words.dig" or "difficulty[2]".
std::string StringsEntryName(const StringsEntry& entry) {
    // Appended piece by piece: GCC 12 warns falsely on "literal" + string here.
    std::string name = entry.key;
    if (entry.member) {
        name += '.';
        name += entry.member;
    }
    if (entry.index >= 0) {
        name += '[';
        name += std::to_string(entry.index);
        name += ']';
    }
    return name;
}

DataValue* StringsEntrySlot(DataValue* root, const StringsEntry& entry, std::string& problem) {
    DataValue* slot = root->find(entry.key);
    const bool nested = entry.member || entry.index >= 0;
    const int kind = entry.member ? DATA_OBJECT : DATA_ARRAY;
    // For example, "credits" given as one text yields "credits is not a list [ ... ]", and an
    // absent "words" yields "words is missing".
    if (nested && slot->type() != kind) {
        problem = std::string(entry.key) + (slot->type() == DATA_NULL ? " is missing"
                                            : kind == DATA_OBJECT     ? " is not an object { ... }"
                                                                      : " is not a list [ ... ]");
        return nullptr;
    }
    if (entry.member) slot = slot->find(entry.member);
    if (entry.index >= 0) slot = slot->at(static_cast<uint32_t>(entry.index));
    return slot;
}

// The text must hold exactly one %, and that % must begin the only %d.
bool IsClearTimeFormat(std::u16string_view text) {
    const size_t at = text.find(u"%d");
    return at != std::u16string_view::npos && text.find(u'%') == at &&
           text.find(u'%', at + 1) == std::u16string_view::npos;
}

// The floating and queued words come from a default WorldWords, so they always match what
// SetWorldWords(WorldWords{}) shows.
GameText OriginalText() {
    GameText t;
    const WorldWords words;
    t.name = kOriginalName;
    t.heading = kOriginalHeading;
    for (int i = 0; i < kLevelCount; ++i) t.difficulty[i] = kOriginalDifficulty[i];
    t.clearTime = kOriginalClearTime;
    t.screenSwitch = kOriginalScreenSwitch;
    for (int i = 0; i < kCreditCount; ++i) t.credits[i] = kOriginalCredits[i];
    t.mainShot = words.mainShot;
    t.rapidShot = words.rapidShot;
    t.dig = words.dig;
    t.clash = words.clash;
    t.enemyHurt = words.enemyHurt;
    t.catHurt = words.catHurt;
    t.spawn = words.spawn;
    t.eggShout = words.eggShout;
    t.defeat = words.defeat;
    t.gameOver = words.gameOver;
    return t;
}

void UseLanguage(const std::string& requested) {
    // Only a code can name a folder: anything else shows the original.
    const std::string code = IsLanguageCode(requested) ? requested : kOriginalLanguage;
    Current& current = State();
    current.code = code;
    // The texts are reset to the original first, so no text from the previous language survives an
    // entry the new file lacks.
    current.text = OriginalText();
    if (code != kOriginalLanguage) {
        // TranslationFileName reads State().code, so current.code must be set before this line;
        // the file's notes are logged when it goes out of scope at the end of this block.
        TranslationFile file(TranslationFileName(kStringsFilePattern));
        if (file.usable()) ReadStrings(file, current.text);
        // When the file gives no name of its own, the code stands in for it.
        if (current.text.name == kOriginalName) current.text.name = Utf8ToUtf16(code);  // a name of its own
    }
    ShowWords(current.text);

    // The cycle is the original followed by the installed languages in sorted order, and the next
    // entry wraps around. With de and fr installed, de leads to fr, fr to the original, and the
    // original to de. A code not in the cycle leads to the original.
    std::vector<std::string> cycle = InstalledLanguages();
    cycle.insert(cycle.begin(), kOriginalLanguage);
    const auto at = std::find(cycle.begin(), cycle.end(), code);
    current.next = at == cycle.end() || at + 1 == cycle.end() ? cycle.front() : *(at + 1);
    current.nextName = NameOf(current.next);
}

const std::string& CurrentLanguage() { return State().code; }
const GameText& CurrentText() { return State().text; }
const std::string& NextLanguage() { return State().next; }
const std::u16string& NextLanguageName() { return State().nextName; }

void StartInLanguage(std::string_view settingsChoice) {
    const LanguageChoice choice = ChooseLanguage(
        settingsChoice, [](const char* name) { return std::getenv(name); }, HasLanguageFolder);
    // The log stays silent when the original is shown.
    if (choice.code != kOriginalLanguage)
        LogStream() << "Language: " << choice.code << ", chosen by " << choice.reason << ".\n" << std::flush;
    UseLanguage(choice.code);
}

// --- A translation's files ------------------------------------------------------

std::string TranslationFileName(const char* pattern, int level, int area) {
    return Format(pattern, State().code, level, area);
}

TranslationFile::TranslationFile(std::string gameName) : name_(std::move(gameName)) {
    std::string bytes;
    std::error_code ec;
    const std::string path = NativePath(name_);
    // The read is capped at kMaxTranslationBytes; when it fails, the checks below only choose the
    // wording of the problem.
    if (!ReadFile(path, bytes, kMaxTranslationBytes)) {
        if (!std::filesystem::exists(path, ec))
            fileProblem_ = "is missing";
        else if (std::filesystem::is_regular_file(path, ec) &&
                 std::filesystem::file_size(path, ec) > kMaxTranslationBytes && !ec)
            fileProblem_ = "is larger than " + std::to_string(kMaxTranslationBytes >> 10) + " KiB";
        else
            fileProblem_ = "cannot be read";
        return;
    }
    tree_ = ParseDataText(bytes);
    // Only an object root is usable; a list or a bare text leaves usable_ false and the original
    // in place.
    if (tree_->type() != DATA_OBJECT) {
        fileProblem_ = "is not a { key = value } object";
        return;
    }
    usable_ = true;
}

// Every note from this file is logged on one line at destruction, so the object must outlive all
// its Text and Lines calls. A file-level problem replaces the notes, and the language named in the
// log is the one current at that time.
TranslationFile::~TranslationFile() {
    if (fileProblem_.empty() && notes_.empty()) return;
    std::ostream& log = LogStream();
    log << "Language " << State().code << ": " << name_;
    if (!fileProblem_.empty()) {
        log << " " << fileProblem_ << "; the original is used.\n" << std::flush;
        return;
    }
    log << ":";
    for (size_t i = 0; i < notes_.size(); ++i) log << (i ? "; " : " ") << notes_[i];
    log << ". Each of these falls back to the original.\n" << std::flush;
}

std::optional<std::u16string> TranslationFile::Text(DataValue* const& slot, const std::string& what,
                                                    bool emptyAllowed) {
    // The file-level problem is already recorded for the log, so an unusable file adds no notes.
    if (!usable_) return std::nullopt;
    if (slot->type() == DATA_NULL) {
        Note(what + " is missing");
        return std::nullopt;
    }
    if (slot->type() != DATA_SCALAR) {
        Note(what + " is not a text");
        return std::nullopt;
    }
    std::string_view bytes = slot->text();
    // Anything from the first NUL onward is dropped before the UTF-8 check, so "ab\0cd" gives
    // "ab".
    bytes = bytes.substr(0, bytes.find('\0'));
    if (!IsUtf8(bytes)) {
        Note(what + " is not UTF-8");
        return std::nullopt;
    }
    if (bytes.empty() && !emptyAllowed) {
        Note(what + " is empty");
        return std::nullopt;
    }
    return Utf8ToUtf16(bytes);
}

// Unlike single texts, items in the list may be empty; a missing or wrongly typed list, or any bad
// item, leaves the caller with the original's lines.
std::optional<std::vector<std::u16string>> TranslationFile::Lines(std::string_view key) {
    if (!usable_) return std::nullopt;
    DataValue* const& list = root()->find(key);
    const std::string what(key);
    if (list->type() == DATA_NULL) {
        Note(what + " is missing");
        return std::nullopt;
    }
    if (list->type() != DATA_ARRAY) {
        Note(what + " is not a list [ ... ] of texts");
        return std::nullopt;
    }
    std::vector<std::u16string> lines;
    for (uint32_t i = 0; i < list->size(); ++i) {
        std::optional<std::u16string> line = Text(list->at(i), what + "[" + std::to_string(i) + "]", true);
        if (!line) return std::nullopt;  // the list is one item: its timing is the translation's own
        lines.push_back(std::move(*line));
    }
    return lines;
}

// Notes are kept in the order made and printed together by the destructor.
void TranslationFile::Note(std::string what) { notes_.push_back(std::move(what)); }
