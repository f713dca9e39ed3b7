// tree.cpp -- strict syntax check and code-page conversion of data-tree sources.
#include "tools/contentc/tree.h"

#include "datatree/datatree.h"
#include "platform/text.h"
#include "stage/area_keys.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// These characters end a bare word or key; a word may hold anything else except blanks.
bool IsStructural(char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == '=' || c == '"'; }

// A recursive checker of the strict form: objects of key = value, arrays of
// values, quoted texts or single bare words, each followed by , or a closer.
struct Strict {
    explicit Strict(const std::string& text) : s(text) {}
    // A reference to the caller's text, so a Strict must not outlive it; ScanTree keeps it local.
    const std::string& s;
    size_t i = 0;
    std::string error;
    // Bounds recursion: Value fails past 64 nested objects and arrays.
    int depth = 0;
    std::vector<TextAt>* texts = nullptr;  // every text met, when asked for
    std::string path;                      // where the value being read sits: "words.dig", "messages[3]"
    std::vector<size_t> lineStarts;        // offsets where lines 2, 3, ... begin

    int LineAt(size_t at) {
        if (lineStarts.empty()) {
            lineStarts.push_back(std::string::npos);  // marks the table as built
            for (size_t k = 0; k < s.size(); ++k)
                if (s[k] == '\n') lineStarts.push_back(k + 1);
        }
        return static_cast<int>(std::upper_bound(lineStarts.begin() + 1, lineStarts.end(), at) - lineStarts.begin());
    }
    int Line() { return LineAt(i); }
    void Record(size_t start, size_t end) {
        // Records the raw bytes without the quotes; there are no escapes to undo.
        if (texts) texts->push_back({path, s.substr(start, end - start), LineAt(start)});
    }
    bool Fail(const std::string& what) {
        // Only the first failure is kept; each caller then returns false up the chain without
        // overwriting it.
        if (error.empty()) error = "line " + std::to_string(Line()) + ": " + what;
        return false;
    }
    void Skip() {
        while (i < s.size() && IsBlank(s[i])) ++i;
    }
    bool Value() {
        Skip();
        if (i >= s.size()) return Fail("a value is missing at the end of the file");
        if (++depth > 64) return Fail("nested too deeply");
        bool ok;
        if (s[i] == '{')
            ok = Object();
        else if (s[i] == '[')
            ok = Array();
        else if (s[i] == '"')
            ok = Quoted();
        else
            ok = Word();
        --depth;
        return ok;
    }
    // No escape sequences: the next '"' closes the text, so a text cannot hold one.
    bool Quoted() {
        const size_t start = i++;
        while (i < s.size() && s[i] != '"') ++i;
        if (i >= s.size()) {
            // Moves back to the opening quote so the message names the line where the text began.
            i = start;
            return Fail("a quoted text is not closed");
        }
        Record(start + 1, i);
        ++i;
        return true;
    }
    bool Word() {
        const size_t start = i;
        while (i < s.size() && !IsBlank(s[i]) && !IsStructural(s[i])) ++i;
        // Here s[i] is a structural character where a value belongs, such as '}' or '='. Value has
        // already checked that i is in range.
        if (i == start) return Fail(std::string("unexpected '") + s[i] + "'");
        const size_t end = i;
        Record(start, end);
        Skip();
        // Two bare words separated only by blanks, as in "big cat", fail here. The end of the file
        // passes, so the caller reports what is missing.
        if (i < s.size() && !IsStructural(s[i]))
            return Fail("a bare word holds a blank (the game would join '" + s.substr(start, end - start) +
                        "' to what follows); quote it or add a comma");
        return true;
    }
    // After a member or element: optional comma, then the caller sees the closer.
    bool Separator(char closer) {
        Skip();
        if (i < s.size() && s[i] == ',') {
            ++i;
            return true;
        }
        if (i < s.size() && s[i] == closer) return true;
        return Fail(std::string("expected ',' or '") + closer + "'");
    }
    bool Object() {
        ++i;
        for (;;) {
            Skip();
            if (i >= s.size()) return Fail("an object is not closed with '}'");
            if (s[i] == '}') {
                ++i;
                return true;
            }
            // Keys are bare words only; a quoted key fails with "expected a key".
            const size_t start = i;
            while (i < s.size() && !IsBlank(s[i]) && !IsStructural(s[i])) ++i;
            if (i == start) return Fail("expected a key");
            const std::string key = s.substr(start, i - start);
            Skip();
            if (i >= s.size() || s[i] != '=') return Fail("expected '=' after the key " + key);
            ++i;
            // Saves the path length so each key replaces the last. Inside "words", key "dig" gives
            // "words.dig"; at the top level no dot is added.
            const size_t outer = path.size();
            if (outer) path += '.';
            path += key;
            const bool ok = Value() && Separator('}');
            path.resize(outer);
            if (!ok) return false;
        }
    }
    bool Array() {
        ++i;
        // The index only names elements in the path, for example "messages[3]".
        for (int index = 0;; ++index) {
            Skip();
            if (i >= s.size()) return Fail("an array is not closed with ']'");
            if (s[i] == ']') {
                ++i;
                return true;
            }
            const size_t outer = path.size();
            path += '[';
            path += std::to_string(index);
            path += ']';
            const bool ok = Value() && Separator(']');
            path.resize(outer);
            if (!ok) return false;
        }
    }
};

}  // namespace

// Only lines whose first non-blank character is '#' are emptied; a '#' later in a line stays.
// Every line, the last included, ends in '\n' so line numbers stay the same.
std::string DropComments(const std::string& source) {
    std::string text;
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] != '#') text += line;
        text += '\n';
    }
    return text;
}

// The file must be exactly one value, optionally followed by one comma and blanks.
bool ScanTree(const std::string& text, std::string& error, std::vector<TextAt>* texts) {
    Strict strict(text);
    strict.texts = texts;
    if (!strict.Value()) {
        error = strict.error;
        return false;
    }
    strict.Skip();
    if (strict.i < text.size() && text[strict.i] == ',') ++strict.i, strict.Skip();
    if (strict.i < text.size()) {
        strict.Fail("text after the first value would be ignored by the game");
        error = strict.error;
        return false;
    }
    return true;
}

bool CompileTree(const std::string& utf8Source, std::string& cp932Out, std::string& error) {
    // Comment lines become empty lines, so line numbers in messages still match the source.
    const std::string text = DropComments(utf8Source);
    if (!ScanTree(text, error)) return false;
    // Converts the text and compares the UTF-16 forms. If they differ, the loop stops at the first
    // line whose own round trip fails; if no single line fails, n ends at the line count.
    cp932Out = Utf8ToCp932(text);
    // Every character must survive the trip, or the game would show '?'.
    if (Cp932ToUtf16(cp932Out) != Utf8ToUtf16(text)) {
        std::istringstream lines(text);
        std::string line;
        int n = 0;
        while (std::getline(lines, line)) {
            ++n;
            if (Cp932ToUtf16(Utf8ToCp932(line)) != Utf8ToUtf16(line)) break;
        }
        error = "line " + std::to_string(n) + ": a character has no CP932 form";
        return false;
    }
    return true;
}

bool CompileText(const std::string& utf8Source, std::string& utf8Out, std::string& error) {
    const std::string text = DropComments(utf8Source);
    // Strictly UTF-8: the game falls back to the original for a text that is not.
    std::istringstream lines(text);
    std::string line;
    // Encoding is checked line by line before syntax, so a bad byte is reported even when the
    // syntax is also wrong.
    for (int n = 1; std::getline(lines, line); ++n)
        if (!IsUtf8(line) || line.find('\0') != std::string::npos) {
            error = "line " + std::to_string(n) + ": not UTF-8 text";
            return false;
        }
    if (!ScanTree(text, error)) return false;
    utf8Out = text;
    return true;
}

namespace {

// The key names of one of the game's key tables (stage/area_keys.h).
const char* KeyOf(const char* key) { return key; }
template <class Record>
const char* KeyOf(const KeyRule<Record>& rule) {
    return rule.key;
}
template <class Table>
std::set<std::string> KeysOf(const Table& table) {
    std::set<std::string> keys;
    for (const auto& entry : table) keys.insert(KeyOf(entry));
    return keys;
}

std::string UnknownKeys(DataValue* const& object, const std::set<std::string>& known, const std::string& where) {
    std::string bad;
    // Unlike the translation checker's version, this one reports a value that is not an object
    // instead of expecting its caller to check.
    if (object->type() != DATA_OBJECT) return where + " is not an object { ... }";
    for (uint32_t i = 0; i < object->size(); ++i) {
        const std::string& key = object->keyAt(i);
        if (!known.count(key)) bad += (bad.empty() ? "" : ", ") + key;
    }
    return bad.empty() ? std::string() : where + " has keys the game does not read: " + bad;
}

}  // namespace

std::string CheckGameKeys(const std::string& outName, const std::string& cp932) {
    const std::string base = outName.substr(outName.find_last_of("/\\") + 1);
    DataHolder root = ParseDataText(cp932);
    if (base == "level") return UnknownKeys(root.get(), KeysOf(kLevelKeys), "the level file");
    if (base == "msg") return UnknownKeys(root.get(), KeysOf(kMessageKeys), "the message file");
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".area") == 0) {
        std::string error = UnknownKeys(root.get(), KeysOf(kAreaKeys), "the area file");
        // Area-level problems come first: while `error` is set, no enemy is checked, and the loop
        // stops at the first enemy with unknown keys.
        DataValue*& enemies = memberOf(root.slot(), "enemies");
        for (uint32_t i = 0; error.empty() && i < enemies->size(); ++i)
            error = UnknownKeys(enemies->at(i), KeysOf(kEnemyKeys), "enemy " + std::to_string(i));
        return error;
    }
    // Names other than "level", "msg" and "*.area" are not checked.
    return {};
}
