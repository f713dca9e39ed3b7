// translation.cpp -- the rules of a translation's files, from the game's own tables of what it reads.
#include "tools/contentc/translation.h"

#include "platform/text.h"
#include "stage/area_keys.h"

#include <map>
#include <set>

namespace {

// "gameover[2]" -> "gameover".
std::string KeyOfPath(const std::string& path) { return path.substr(0, path.find_first_of(".[")); }

// The keys of an object that are not in `known`, as one line; empty when all are.
std::string UnknownKeys(DataValue* const& object, const std::set<std::string>& known, const std::string& where) {
    // Joins the unknown keys in the object's own order, for example known {a} and keys a, b, c
    // give "where has keys the game does not read: b, c". Each caller has already checked that
    // `object` is an object.
    std::string bad;
    for (uint32_t i = 0; i < object->size(); ++i)
        if (!known.count(object->keyAt(i))) bad += (bad.empty() ? "" : ", ") + object->keyAt(i);
    return bad.empty() ? bad : where + " has keys the game does not read: " + bad;
}

// A list of texts at key, as the closing and area lines are.
void LinesProblems(DataValue*& root, const char* key, bool complete, std::vector<std::string>& problems) {
    // An absent key comes back as a DATA_NULL value, so a missing list is a problem only when
    // `complete` asks for every text.
    DataValue* const& list = root->find(key);
    if (list->type() == DATA_NULL) {
        if (complete) problems.push_back(std::string(key) + " is missing");
        return;
    }
    if (list->type() != DATA_ARRAY) {
        problems.push_back(std::string(key) + " is not a list [ ... ] of texts");
        return;
    }
    // Each element must be a plain text. A nested list or object is reported by its index, for
    // example "messages[2] is not a text".
    for (uint32_t i = 0; i < list->size(); ++i)
        if (list->at(i)->type() != DATA_SCALAR)
            problems.push_back(std::string(key) + "[" + std::to_string(i) + "] is not a text");
}

// Reads the game's StringsEntries table three ways: as the file's top-level keys, as the member
// names of each object key, and as the number of elements shown for each list key.
void StringsProblems(DataValue*& root, bool complete, std::vector<std::string>& problems) {
    std::set<std::string> keys;
    std::map<std::string, std::set<std::string>> members;
    std::map<std::string, uint32_t> entries;  // the elements shown of each list
    for (const StringsEntry& e : StringsEntries()) {
        keys.insert(e.key);
        if (e.member) members[e.key].insert(e.member);
        // The count is the highest index plus one. Entries at indexes 0 and 2 give 3, so a list of
        // 4 is reported.
        if (e.index >= 0) entries[e.key] = std::max<uint32_t>(entries[e.key], static_cast<uint32_t>(e.index) + 1);
    }
    std::string unknown = UnknownKeys(root, keys, "the strings file");
    if (!unknown.empty()) problems.push_back(unknown);
    // Members are checked only where the file holds an object. A value of the wrong kind there is
    // reported by the per-entry loop below.
    for (const auto& [key, known] : members) {
        DataValue* const& object = root->find(key);
        if (object->type() == DATA_OBJECT) {
            unknown = UnknownKeys(object, known, key);
            if (!unknown.empty()) problems.push_back(unknown);
        }
    }
    for (const auto& [key, shown] : entries) {
        DataValue* const& list = root->find(key);
        if (list->type() == DATA_ARRAY && list->size() > shown)
            problems.push_back(key + " has " + std::to_string(list->size()) + " entries; the game shows " +
                               std::to_string(shown));
    }
    std::set<std::string> reported;  // a container of the wrong kind once, not once per entry
    for (const StringsEntry& e : StringsEntries()) {
        const std::string name = StringsEntryName(e);
        std::string problem;
        // A null slot comes with a problem text in `problem`. It is reported only when the key is
        // present or `complete` asks for it, and the set's insert result keeps it to once per key.
        DataValue* slot = StringsEntrySlot(root, e, problem);
        if (!slot) {
            if ((root->find(e.key)->type() != DATA_NULL || complete) && reported.insert(e.key).second)
                problems.push_back(problem);
            continue;
        }
        // The checks run in order (missing, not a text, empty, clear-time form), so each entry
        // adds at most one problem.
        if (slot->type() == DATA_NULL) {
            if (complete) problems.push_back(name + " is missing");
        } else if (slot->type() != DATA_SCALAR) {
            problems.push_back(name + " is not a text");
        } else if (slot->text().empty()) {
            problems.push_back(name + " is empty");
        } else if (e.place == TextPlace::ClearTime && !IsClearTimeFormat(Utf8ToUtf16(slot->text()))) {
            problems.push_back(name + " does not hold %d once");
        }
    }
}

// The keys of a closing-lines or area-lines file: every one a list of texts.
std::set<std::string> LinesKeys(TranslationFileKind kind) {
    // Any kind other than LevelMessages gets the area-text keys; TranslationProblems and
    // TranslationTextPlace never reach this with Other.
    if (kind == TranslationFileKind::LevelMessages) return {std::begin(kMessageKeys), std::end(kMessageKeys)};
    return {std::begin(kAreaTextKeys), std::end(kAreaTextKeys)};
}

}  // namespace

TranslationFileKind TranslationFileKindOf(const std::string& fileName) {
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is the
    // base: "data/lang/x/msg" and "msg" both give "msg".
    const std::string base = fileName.substr(fileName.find_last_of("/\\") + 1);
    if (base == "strings") return TranslationFileKind::Strings;
    if (base == "msg") return TranslationFileKind::LevelMessages;
    // The base must be longer than ".text", so a file named only ".text" counts as Other.
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".text") == 0) return TranslationFileKind::AreaText;
    return TranslationFileKind::Other;
}

std::vector<std::string> TranslationProblems(TranslationFileKind kind, DataValue*& root, bool complete) {
    std::vector<std::string> problems;
    if (kind == TranslationFileKind::Other) return problems;
    // A root that is not an object gives this single problem and stops; no key-level checks run.
    if (root->type() != DATA_OBJECT) return {"is not a { key = value } object"};
    if (kind == TranslationFileKind::Strings) {
        StringsProblems(root, complete, problems);
        return problems;
    }
    const std::set<std::string> keys = LinesKeys(kind);
    const std::string unknown =
        UnknownKeys(root, keys, kind == TranslationFileKind::LevelMessages ? "the message file" : "the text file");
    if (!unknown.empty()) problems.push_back(unknown);
    // Every list key is checked, and a key that is absent is reported only with `complete`.
    for (const std::string& key : keys) LinesProblems(root, key.c_str(), complete, problems);
    return problems;
}

bool TranslationTextPlace(TranslationFileKind kind, const std::string& path, TextPlace& place) {
    // A strings path must equal an entry's full name exactly.
    if (kind == TranslationFileKind::Strings) {
        for (const StringsEntry& e : StringsEntries())
            if (StringsEntryName(e) == path) {
                place = e.place;
                return true;
            }
        return false;
    }
    // A lines-file path must be a known key followed by one bracketed part and nothing more.
    // "messages[3]" passes; "messages[3].x" fails because it does not end in ']', and
    // "messages[1][2]" fails because a second '[' follows.
    const std::string key = KeyOfPath(path);
    if (kind != TranslationFileKind::Other && LinesKeys(kind).count(key) && path.size() > key.size() &&
        path[key.size()] == '[' && path.back() == ']' &&
        path.find_first_of(".[", key.size() + 1) == std::string::npos) {
        place = TextPlace::MessageLine;
        return true;
    }
    return false;
}
