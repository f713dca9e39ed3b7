// tree.cpp -- strict syntax check and code-page conversion of data-tree sources.
#include "tools/contentc/tree.h"

#include "datatree/datatree.h"
#include "platform/text.h"
#include "stage/area_keys.h"

#include <set>
#include <sstream>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsStructural(char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == '=' || c == '"'; }

// A recursive checker of the strict form: objects of key = value, arrays of
// values, quoted texts or single bare words, each followed by , or a closer.
struct Strict {
    const std::string& s;
    size_t i = 0;
    std::string error;
    int depth = 0;

    int Line() const {
        int n = 1;
        for (size_t k = 0; k < i && k < s.size(); ++k) n += s[k] == '\n';
        return n;
    }
    bool Fail(const std::string& what) {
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
    bool Quoted() {
        const size_t start = i++;
        while (i < s.size() && s[i] != '"') ++i;
        if (i >= s.size()) {
            i = start;
            return Fail("a quoted text is not closed");
        }
        ++i;
        return true;
    }
    bool Word() {
        const size_t start = i;
        while (i < s.size() && !IsBlank(s[i]) && !IsStructural(s[i])) ++i;
        if (i == start) return Fail(std::string("unexpected '") + s[i] + "'");
        const size_t end = i;
        Skip();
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
            const size_t start = i;
            while (i < s.size() && !IsBlank(s[i]) && !IsStructural(s[i])) ++i;
            if (i == start) return Fail("expected a key");
            const std::string key = s.substr(start, i - start);
            Skip();
            if (i >= s.size() || s[i] != '=') return Fail("expected '=' after the key " + key);
            ++i;
            if (!Value() || !Separator('}')) return false;
        }
    }
    bool Array() {
        ++i;
        for (;;) {
            Skip();
            if (i >= s.size()) return Fail("an array is not closed with ']'");
            if (s[i] == ']') {
                ++i;
                return true;
            }
            if (!Value() || !Separator(']')) return false;
        }
    }
};

}  // namespace

bool CompileTree(const std::string& utf8Source, std::string& cp932Out, std::string& error) {
    // Comment lines become empty lines, so line numbers in messages still match the source.
    std::string text;
    std::istringstream in(utf8Source);
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] != '#') text += line;
        text += '\n';
    }
    Strict strict{text, 0, {}, 0};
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
    cp932Out = Utf8ToCp932(text);
    // Every character must survive the trip, or the game would show '?'.
    if (Cp932ToUtf16(cp932Out) != Utf8ToUtf16(text)) {
        std::istringstream lines(text);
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
        DataValue*& enemies = memberOf(root.slot(), "enemies");
        for (uint32_t i = 0; error.empty() && i < enemies->size(); ++i)
            error = UnknownKeys(enemies->at(i), KeysOf(kEnemyKeys), "enemy " + std::to_string(i));
        return error;
    }
    return {};
}
