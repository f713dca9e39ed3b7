// check.cpp -- walks a data directory the way the game reads it and reports every problem, one line each.
#include "tools/contentc/check.h"

#include "actors/boss_types.h"
#include "actors/factory.h"
#include "datatree/datatree.h"
#include "frontend/frontend.h"
#include "gfx/image.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "language/language.h"
#include "platform/files.h"
#include "platform/text.h"
#include "stage/area_keys.h"
#include "stage/message.h"
#include "tools/contentc/translation.h"
#include "tools/contentc/tree.h"
#include "world/assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>

namespace {

// "data\\levels\\1\\2.area" -> "levels/1/2.area": a game name relative to the data folder.
std::string RelativeOf(const std::string& gameName) {
    std::string rel = NativePath(gameName);
    return rel.compare(0, 5, "data/") == 0 ? rel.substr(5) : rel;
}

std::string LevelFile(const char* pattern, int level, int area = 0) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, level, area);
    return RelativeOf(name);
}

constexpr std::size_t kMaxFile = 64u << 20;

struct Checker {
    std::string root;  // host path of the data folder, ending in '/'
    std::vector<std::string> problems;
    std::set<std::string> checkedPictures;
    std::map<int, int> areaCounts;      // each level's areas, as its level file gives them
    std::unique_ptr<TextMeasure> font;  // the game's font, opened when the first text is measured

    // "levels/1/2.area" -> "data\levels\1\2.area", the name the game asks for.
    std::set<std::string> reported;  // a part named a thousand times is reported once

    void Report(const std::string& rel, const std::string& what) {
        std::string line = ::GameName("data/" + rel) + ": " + what;
        if (reported.insert(line).second) problems.push_back(std::move(line));
    }

    // False (and a "missing" line) when the file cannot be read.
    bool Read(const std::string& rel, std::string& bytes) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(root + rel, ec)) {
            Report(rel, "missing");
            return false;
        }
        // Sized before reading, so a huge file is reported rather than loaded.
        if (std::filesystem::file_size(root + rel, ec) > kMaxFile || ec) {
            Report(rel, ec ? "cannot be read" : "larger than 64 MiB");
            return false;
        }
        if (!ReadFile(root + rel, bytes, kMaxFile)) {
            Report(rel, "cannot be read");
            return false;
        }
        return true;
    }

    static uint32_t Be32(const std::string& b, size_t at) {
        return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
               (uint32_t(uint8_t(b[at + 2])) << 8) | uint8_t(b[at + 3]);
    }
    static uint32_t Le(const std::string& b, size_t at, int bytes) {
        uint32_t v = 0;
        for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | uint8_t(b[at + k]);
        return v;
    }
    static bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

    // The texture upload takes 8-bit RGB or RGBA only, at power-of-two sides.
    void Picture(const std::string& rel) {
        if (!checkedPictures.insert(rel).second) return;
        // Big screens load NAME@2x.png where there is one: it is held to the same rules.
        const std::string doubled = DoubleName(rel);
        if (!doubled.empty() && rel.find("@2x.png") == std::string::npos) {
            std::error_code ec;
            if (std::filesystem::exists(std::filesystem::symlink_status(root + doubled, ec))) Picture(doubled);
        }
        std::string b;
        if (!Read(rel, b)) return;
        if (b.size() < 33 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) {
            Report(rel, "not a PNG file");
            return;
        }
        const uint32_t w = Be32(b, 16), h = Be32(b, 20);
        const int depth = uint8_t(b[24]), colour = uint8_t(b[25]);
        if (!PowerOfTwo(w) || !PowerOfTwo(h))
            Report(rel, "sides " + std::to_string(w) + " x " + std::to_string(h) + " are not powers of two");
        if (depth != 8 || (colour != 2 && colour != 6)) {
            Report(rel, "not 24-bit RGB or 32-bit RGBA (bit depth " + std::to_string(depth) + ", colour type " +
                            std::to_string(colour) + ")");
            return;
        }
        if (w > 4096 || h > 4096) {
            Report(rel, "larger than 4096 pixels on a side");
            return;
        }
        // Decoded by the game's own reader, so a corrupt body is caught too.
        std::istringstream in(b);
        DibImage image;
        if (!ReadPng(image, in) || image.bitCount != (colour == 6 ? 32 : 24)) Report(rel, "does not decode");
    }

    void Signature(const std::string& rel, const std::string& magic, size_t at, const char* kind) {
        std::string b;
        if (!Read(rel, b)) return;
        if (b.size() < at + magic.size() || b.compare(at, magic.size(), magic) != 0)
            Report(rel, std::string("not a ") + kind);
    }

    // A text the game converts from CP932 must convert cleanly and fit its 512-character buffer.
    // False when it does not convert, and there is nothing to measure.
    bool Text(const std::string& rel, const std::string& where, const std::string& cp932) {
        const std::u16string wide = Cp932ToUtf16(cp932);
        if (wide.find(u'\uFFFD') != std::u16string::npos) {
            Report(rel, where + " does not convert from CP932");
            return false;
        }
        if (wide.size() > 512) Report(rel, where + " is longer than 512 characters");
        return true;
    }
    // The original's lines of a file: converted, and measured in the message window.
    void Texts(const std::string& rel, DataHolder& tree, const char* key, const std::string& bytes) {
        std::map<std::string, int> lines;  // by path, when the file is in the strict form
        std::vector<TextAt> texts;
        std::string error;
        if (ScanTree(bytes, error, &texts))
            for (const TextAt& t : texts) lines[t.path] = t.line;
        DataValue*& arr = memberOf(tree.slot(), key);
        for (uint32_t i = 0; i < arr->size(); ++i) {
            const std::string path = std::string(key) + "[" + std::to_string(i) + "]";
            const std::string where = lines.count(path) ? "line " + std::to_string(lines[path]) + ": " + path
                                                        : std::string("\"") + key + "\" entry " + std::to_string(i);
            if (Text(rel, where, arr->at(i)->text()))
                Fit(rel, where, Cp932ToUtf16(arr->at(i)->text()), TextPlace::MessageLine);
        }
    }

    // The font the game draws with; null (reported once) when no face can be opened.
    TextMeasure* Font() {
        if (!font) {
            font = std::make_unique<TextMeasure>(root + RelativeOf(kFontFile));
            if (!font->HasFace()) Report(RelativeOf(kFontFile), "no font face to measure texts with");
        }
        return font->HasFace() ? font.get() : nullptr;
    }

    static std::string Quoted(const std::u16string& text) {
        constexpr size_t kShown = 40;
        const std::u16string shown = text.size() > kShown ? text.substr(0, kShown - 3) + u"..." : text;
        // Built by appending: "\"" + string trips GCC 12's -Wrestrict false positive.
        std::string quoted = "\"";
        quoted += Utf16ToUtf8(shown);
        quoted += '"';
        return quoted;
    }

    // A text as the game will show it: every character must have a glyph, and it
    // must fit the room of its place at the size it is drawn.
    void Fit(const std::string& rel, const std::string& where, const std::u16string& text, TextPlace place) {
        TextMeasure* measure = Font();
        if (!measure) return;
        const std::u16string shown = text.substr(0, text.find(u'\0'));
        std::set<char32_t> missing;
        for (size_t k = 0; k < shown.size(); ++k) {
            char32_t c = shown[k];
            if (c >= 0xD800 && c <= 0xDBFF && k + 1 < shown.size() && shown[k + 1] >= 0xDC00 &&
                shown[k + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (shown[k + 1] - 0xDC00);
                ++k;
            } else if (measure->HasGlyph(shown[k])) {
                continue;
            }
            if (missing.insert(c).second) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                Report(rel, where + " " + Quoted(shown) + " has no glyph for " + code + " in the font");
            }
        }
        float size = 0, room = 0;
        const char* of = "";
        if (place == TextPlace::MessageLine) {
            size = kMessageTextSize;
            room = kMessageFrameRight - kMessageTextLeft;
            of = "the message window";
        } else if (place != TextPlace::FloatingWord && place != TextPlace::ClearTime) {
            const TextRoom r = TitleRoom(place);
            size = r.size;
            room = r.right - r.left;
            of = "its place on the title";
        }
        if (size <= 0) return;
        const float width = measure->Width(shown, size);
        if (width > room)
            Report(rel, where + " " + Quoted(shown) + " is " + Pixels(width) + " wide at size " + Pixels(size, "") +
                            "; " + of + " has " + Pixels(room));
    }

    static std::string Pixels(float v, const char* unit = " px") {
        char text[32];
        std::snprintf(text, sizeof text, "%g%s", std::round(v * 10) / 10, unit);
        return text;
    }

    static bool Number(DataValue* const& v, float& out) {
        float probe = 1.5f;
        readValue(v, probe);
        float probe2 = -2.5f;
        readValue(v, probe2);
        if (probe != probe2) return false;  // readValue left both untouched: no number there
        out = probe;
        return true;
    }

    // Returns the bitmap width (0 when unreadable).
    int Bitmap(const std::string& rel) {
        std::string b;
        if (!Read(rel, b)) return 0;
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
            Report(rel, "not a BMP file (the game stops with \"bad read\")");
            return 0;
        }
        const int32_t w = int32_t(Le(b, 18, 4)), h = int32_t(Le(b, 22, 4));
        const int planes = int(Le(b, 26, 2)), bpp = int(Le(b, 28, 2)), compression = int(Le(b, 30, 4));
        if (planes != 1 || compression != 0) {
            Report(rel, "compressed or not one plane (the game stops with \"bad read\")");
            return 0;
        }
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
            Report(rel, "bit count " + std::to_string(bpp) + " is not 1, 4, 8, 24 or 32");
            return 0;
        }
        if (w < 11) Report(rel, "narrower than 11 columns");
        if (h < 1) Report(rel, "height " + std::to_string(h) + " is not a positive (bottom-up) row count");
        if (w > 0 && h > 0) {
            const uint64_t stride = ((uint64_t(w) * bpp + 7) / 8 + 3) & ~uint64_t(3);
            const uint64_t palette = bpp <= 8 ? (uint64_t(4) << bpp) : 0;
            if (54 + palette + stride * uint64_t(h) > b.size()) {
                Report(rel, "truncated: rows are missing");
                return w;
            }
            // The header promises no more than the file holds, so the game's reader may
            // allocate; it must read the file and turn it into 32-bit pixels as the terrain does.
            std::istringstream in(b);
            DibImage image;
            try {
                ReadBmp(image, in);
                if (!ConvertDepth(image, 32)) Report(rel, "cannot be turned into 32-bit pixels");
            } catch (const std::exception& e) {
                Report(rel, std::string("the game's reader fails: ") + e.what());
            }
        }
        return w;
    }

    void Area(int level, int area) {
        const int width = Bitmap(LevelFile(kAreaBitmapPattern, level, area));
        const std::string rel = LevelFile(kAreaFilePattern, level, area);
        std::string bytes;
        if (!Read(rel, bytes)) return;
        DataHolder tree = ParseDataText(bytes);
        if (tree->type() != DATA_OBJECT) {
            Report(rel, "not a data-tree object");
            return;
        }
        Texts(rel, tree, "messages", bytes);
        float posx = 2;
        DataValue*& px = memberOf(tree.slot(), "posx");
        if (!px->empty() && !Number(px, posx)) Report(rel, "\"posx\" is not a number");
        if (width > 0 && (posx < 0 || posx > width - 1)) Report(rel, "\"posx\" lies outside the bitmap's columns");
        DataValue*& enemies = memberOf(tree.slot(), "enemies");
        std::set<std::string> known;
        for (const ActorType& t : ActorTypes())
            if (t.construct) known.insert(t.name);
        for (uint32_t i = 0; i < enemies->size(); ++i) {
            DataValue* const& e = enemies->at(i);
            const std::string what = "enemy " + std::to_string(i);
            const std::string& name = e->find("name")->text();
            if (name.empty())
                Report(rel, what + " has no \"name\"");
            else if (!known.count(name))
                Report(rel, what + " names the unknown type \"" + name + "\"");
            float x;
            if (!Number(e->find("x"), x)) Report(rel, what + " has no \"x\" number");
        }
    }

    void Level(int level) {
        const std::string msgRel = LevelFile(kMessageFilePattern, level);
        const std::string levelRel = LevelFile(kLevelFilePattern, level);
        std::string bytes;
        if (Read(msgRel, bytes)) {
            DataHolder msg = ParseDataText(bytes);
            for (const char* key : kMessageKeys) Texts(msgRel, msg, key, bytes);
        }
        if (!Read(levelRel, bytes)) return;
        DataHolder tree = ParseDataText(bytes);
        int areas = 0;
        readValue(memberOf(tree.slot(), "area"), areas);
        if (areas < 1) {
            Report(levelRel, "\"area\" must be a number of 1 or more");
            return;
        }
        if (areas > 100) {
            Report(levelRel, "\"area\" is more than 100");
            areas = 100;
        }
        areaCounts[level] = areas;
        for (int a = 1; a <= areas; ++a) Area(level, a);
    }

    // One installed translation file: its form, what the game could not use, and
    // every text measured where it is shown. Returns the texts by path.
    std::map<std::string, std::u16string> Translation(const std::string& rel) {
        std::map<std::string, std::u16string> shown;
        std::string bytes;
        if (!Read(rel, bytes)) return shown;
        std::vector<TextAt> texts;
        std::string error;
        // The game's reader knows no comments and forgives any syntax: only the strict
        // form reads back the same, so a file that is not in it is one problem.
        if (!ScanTree(bytes, error, &texts)) {
            Report(rel, error);
            return shown;
        }
        const TranslationFileKind kind = TranslationFileKindOf(rel);
        DataHolder tree = ParseDataText(bytes);
        for (const std::string& p : TranslationProblems(kind, tree.slot(), true)) Report(rel, p);
        for (const TextAt& t : texts) {
            TextPlace place;
            if (!TranslationTextPlace(kind, t.path, place)) continue;
            const std::string where = "line " + std::to_string(t.line) + ": " + t.path;
            const std::string_view text = std::string_view(t.text).substr(0, t.text.find('\0'));
            if (!IsUtf8(text)) {
                Report(rel, where + " is not UTF-8");
                continue;
            }
            shown[t.path] = Utf8ToUtf16(text);
            Fit(rel, where, shown[t.path], place);
        }
        return shown;
    }

    // A language's strings; the clear time is measured against its row's
    // difficulty name, the translated one or the original's it falls back to.
    void Strings(const std::string& code) {
        const std::string rel = "lang/" + code + "/strings";
        const std::map<std::string, std::u16string> shown = Translation(rel);
        GameText words = OriginalText();
        std::string clearPath;
        for (const StringsEntry& e : StringsEntries()) {
            const auto it = shown.find(StringsEntryName(e));
            if (e.place == TextPlace::ClearTime) clearPath = StringsEntryName(e);
            if (it != shown.end() && !it->second.empty()) e.text(words) = it->second;
        }
        if (!IsClearTimeFormat(words.clearTime) || !Font()) return;
        std::u16string longest = words.clearTime;
        longest.replace(longest.find(u"%d"), 2, u"180");  // the most time a clear can leave
        const TextRoom room = TitleRoom(TextPlace::ClearTime);
        const float ends = room.left + Font()->Width(longest, room.size);
        for (int i = 0; i < kLevelCount; ++i) {
            const float begins = room.right - Font()->Width(words.difficulty[i], room.size);
            if (ends > begins) {
                Report(rel, clearPath + " " + Quoted(longest) + " ends at x " + Pixels(ends, "") +
                                ", past the start of " + "difficulty[" + std::to_string(i) + "] " +
                                Quoted(words.difficulty[i]) + " at x " + Pixels(begins, ""));
                return;
            }
        }
    }

    // Every installed language (a folder under lang/ named by a code) and each of its
    // files the game would ask for: the strings and every level's and area's lines.
    void Languages() {
        std::vector<std::string> codes;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(root + "lang", ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code dirError;
            if (!it->is_directory(dirError)) continue;
            if (!IsLanguageCode(name) || name == kOriginalLanguage)
                Report("lang/" + name,
                       "is not a language code such as en or pt_BR (ja is the original); the game "
                       "does not look inside");
            else
                codes.push_back(name);
        }
        std::sort(codes.begin(), codes.end());
        for (const std::string& code : codes) {
            Strings(code);
            for (const auto& [level, areas] : areaCounts) {
                const std::string dir = "lang/" + code + "/levels/" + std::to_string(level) + "/";
                Translation(dir + "msg");
                for (int a = 1; a <= areas; ++a) Translation(dir + std::to_string(a) + ".text");
            }
        }
    }

    // A model, its parts and pictures, and the poses the types built on it load.
    void Puppet(const std::string& modelRel, const std::vector<std::string>& poses, bool summons) {
        const std::string dir = modelRel.substr(0, modelRel.rfind('/') + 1);
        std::string bytes;
        std::vector<int> jointCounts;
        bool haveModel = Read(modelRel, bytes);
        if (haveModel) {
            DataHolder model = ParseDataText(bytes);
            DataValue*& parts = memberOf(model.slot(), "parts");
            for (uint32_t i = 0; i < parts->size(); ++i) {
                const std::string partRel = dir + parts->at(i)->text();
                std::string partBytes;
                int joints = 0;
                if (Read(partRel, partBytes)) {
                    DataHolder part = ParseDataText(partBytes);
                    joints = int(memberOf(part.slot(), "joints")->size());
                    const std::string tex = memberOf(part.slot(), "texture")->text();
                    const auto slash = partRel.rfind('/');
                    if (tex.empty())
                        Report(partRel, "names no \"texture\"");
                    else
                        Picture(partRel.substr(0, slash + 1) + tex);
                    if (memberOf(part.slot(), "pic_frame")->size() < 4)
                        Report(partRel, "\"pic_frame\" has fewer than 4 corners");
                }
                jointCounts.push_back(joints);
            }
            DataValue*& links = memberOf(model.slot(), "joints_link");
            for (uint32_t i = 0; i < links->size(); ++i) {
                DataValue*& l = links->at(i);
                int partA = -1, partB = -1, jointA = -1, jointB = -1;
                readValue(memberOf(l, "part_num")->at(0), partA);
                readValue(memberOf(l, "part_num")->at(1), partB);
                readValue(memberOf(l, "joint_num")->at(0), jointA);
                readValue(memberOf(l, "joint_num")->at(1), jointB);
                const int n = int(jointCounts.size());
                const std::string what = "link " + std::to_string(i);
                if (partA < 0 || partA >= n || partB < 0 || partB >= n)
                    Report(modelRel, what + " names a missing part");
                else if (jointA < 0 || jointA >= jointCounts[partA] || jointB < 0 || jointB >= jointCounts[partB])
                    Report(modelRel, what + " names a missing joint");
            }
            const size_t mouth = kLastBossMouthPart;
            if (summons && (jointCounts.size() <= mouth || jointCounts[mouth] < 1))
                Report(modelRel, "the last boss needs part " + std::to_string(mouth) +
                                     " with joint 0 (its summons come out there)");
        }
        for (const std::string& pose : poses) {
            if (!Read(pose, bytes)) continue;
            DataHolder tree = ParseDataText(bytes);
            const size_t want = 16 * jointCounts.size();
            if (haveModel && tree->size() != want)
                Report(pose, "holds " + std::to_string(tree->size()) + " numbers; the model's " +
                                 std::to_string(jointCounts.size()) + " parts need " + std::to_string(want));
        }
    }
};

}  // namespace

std::vector<std::string> CheckDataDir(const std::string& dataDir) {
    Checker c;
    c.root = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
    for (const char* p : kPictures) c.Picture(RelativeOf(p));
    for (const char* s : kSounds) c.Signature(RelativeOf(s), "WAVE", 8, "WAV file");
    for (const char* m : kTunes) c.Signature(RelativeOf(m), "MThd", 0, "MIDI file");
    {
        std::string font;
        const std::string rel = RelativeOf(kFontFile);
        if (c.Read(rel, font) && font.size() < 12) c.Report(rel, "not a font file");
    }
    for (int level = 1; level <= kLevelCount; ++level) c.Level(level);
    c.Languages();

    // Each model once, in the factory's order, with the poses of every type built on it.
    std::vector<std::string> models;
    std::map<std::string, std::vector<std::string>> poses;
    std::set<std::string> summoning;
    for (const ActorType& t : ActorTypes()) {
        if (!t.model) continue;
        const std::string model = RelativeOf(t.model);
        if (!poses.count(model)) models.push_back(model);
        std::vector<std::string>& list = poses[model];
        for (const std::string& pose : PoseFilesOf(t))
            if (std::find(list.begin(), list.end(), RelativeOf(pose)) == list.end()) list.push_back(RelativeOf(pose));
        if (std::string_view(t.name) == actor_name::LastBoss) summoning.insert(model);
    }
    for (const std::string& model : models) c.Puppet(model, poses[model], summoning.count(model) != 0);
    return c.problems;
}
