// replay.cpp -- replay files: the header and sample lines written and read back strictly, the generators' states, the data digest.
#include "frontend/replay.h"

#include "language/language.h"

#include "platform/files.h"
#include "platform/text.h"
#include "stage/stage.h"
#include "world/assets.h"
#include "world/terrain.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// --- Writing -------------------------------------------------------------------

void AppendFloat(std::string& out, float v) {
    // Shortest float text needs far fewer than 32 characters, so the error branch is not expected;
    // if taken, end is buf and nothing is appended.
    char buf[32];
    // The shortest text that reads back as the same float, in any locale.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? end : buf);
}

// Writes "random=R terrain=T summons=W0,...,W30", each word as eight lowercase hex digits.
// Rotating by oldest puts the oldest term first: with oldest 5, i=0 writes terms[5] and i=26
// writes terms[0]. ParseState stores the words from index 0 in that order.
std::string StateText(const GeneratorStates& s) {
    std::string text = "random=" + std::to_string(s.random) + " terrain=" + std::to_string(s.terrain) + " summons=";
    for (int i = 0; i < AdditiveRandom::kTerms; ++i) {
        char word[16];
        std::snprintf(word, sizeof word, "%s%08x", i ? "," : "",
                      static_cast<unsigned>(s.summons.terms[(s.summons.oldest + i) % AdditiveRandom::kTerms]));
        text += word;
    }
    return text;
}

// --- Reading -------------------------------------------------------------------

std::string_view Trim(std::string_view s) {
    // Only spaces, tabs and a carriage return are trimmed, so a CRLF line reads like an LF one. An
    // all-blank line gives an empty view.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits at runs of blanks.
std::vector<std::string_view> Fields(std::string_view s) {
    // Leading, trailing and repeated blanks give no empty fields: " a \tb " gives {"a","b"}, and
    // an empty or all-blank line gives none.
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) fields.push_back(s.substr(i, j - i));
        i = j;
    }
    return fields;
}

bool ParseFloat(std::string_view s, float& out) {
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field must be the number, so "1.5x" fails, as do infinity and NaN. On failure out
    // is left as it was.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Only lowercase digits pass, matching what %08x and %016llx write; "ABC" is refused.
bool IsHex(std::string_view s, size_t minDigits, size_t maxDigits) {
    return s.size() >= minDigits && s.size() <= maxDigits &&
           s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Each key may appear once and all three must. An unknown key, a repeated key or a field without
// '=' fails, because each falls through to the final else.
bool ParseState(std::string_view text, GeneratorStates& s) {
    bool haveRandom = false, haveTerrain = false, haveSummons = false;
    for (std::string_view field : Fields(text)) {
        const size_t eq = field.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string_view key = field.substr(0, eq), value = field.substr(eq + 1);
        long long v = 0;
        if (key == "random" && !haveRandom && ParseDecimal(value, 0, 0x7fffffff, v)) {
            s.random = static_cast<int32_t>(v);
            haveRandom = true;
        } else if (key == "terrain" && !haveTerrain && ParseDecimal(value, 0, 0x7fffffff, v)) {
            s.terrain = static_cast<int32_t>(v);
            haveTerrain = true;
        } else if (key == "summons" && !haveSummons) {
            // 31 words, the oldest first.
            AdditiveRandom g;
            int n = 0;
            size_t at = 0;
            for (; n < AdditiveRandom::kTerms; ++n) {
                const size_t comma = value.find(',', at);
                // With no comma left, substr(at, npos) takes the rest of the value as the last
                // word.
                const std::string_view word = value.substr(at, comma == std::string_view::npos ? comma : comma - at);
                uint32_t w = 0;
                // This also refuses an empty word, as in "1,,2", since at least one digit is
                // required.
                if (!IsHex(word, 1, 8)) return false;
                // The result is not checked because IsHex has already allowed at most eight hex
                // digits, which always fit a uint32_t.
                std::from_chars(word.data(), word.data() + word.size(), w, 16);
                g.terms[n] = w;
                if (comma == std::string_view::npos) break;
                at = comma + 1;
            }
            // The break on the last word leaves n at that word's index, so exactly 31 words end
            // with n == 30. With fewer words n is smaller. With 32 or more the loop runs out with
            // n == 31 and no break.
            if (n != AdditiveRandom::kTerms - 1) return false;
            s.summons = g;
            haveSummons = true;
        } else {
            return false;
        }
    }
    return haveRandom && haveTerrain && haveSummons;
}

// The header keys a replay must have, in the order they are written.
enum HeaderKey { kLevel, kLang, kResult, kTicks, kTimeLeft, kData, kState, kHeaderKeys };
const char* const kHeaderNames[kHeaderKeys] = {"level", "lang", "result", "ticks", "time_left_ms", "data", "state"};

// Reads one header value into the replay; false when it is not one.
bool ParseHeaderValue(HeaderKey key, std::string_view value, Replay& r) {
    long long v = 0;
    switch (key) {
        case kLevel:
            // The level must lie within ParseDecimal's bounds of 1 and kLevelCount.
            if (!ParseDecimal(value, 1, kLevelCount, v)) return false;
            r.level = static_cast<int>(v);
            return true;
        case kLang:
            // The value is stored before it is checked, but a refused one fails the whole parse
            // anyway.
            r.lang = value;
            return IsLanguageCode(value);
        case kResult:
            // Names are matched through ReplayResultName, so writer and reader share one spelling.
            for (ReplayResult result : {ReplayResult::Clear, ReplayResult::GameOver, ReplayResult::Quit})
                if (value == ReplayResultName(result)) {
                    r.result = result;
                    return true;
                }
            return false;
        case kTicks:
            if (!ParseDecimal(value, 0, kMaxReplayTicks, v)) return false;
            r.ticks = static_cast<int>(v);
            return true;
        case kTimeLeft:
            if (!ParseDecimal(value, 0, kStageTimeLimitMs, v)) return false;
            r.timeLeftMs = static_cast<int>(v);
            return true;
        case kData:
            r.data = value;
            return IsHex(value, 16, 16);
        case kState:
            return ParseState(value, r.state);
        // kHeaderKeys only counts the keys and is never a real key, so it falls through to false.
        case kHeaderKeys:
            break;
    }
    return false;
}

// Parser is fed one line at a time and then finish. It records which header keys were seen,
// whether samples have begun and whether "# end" has been read, and it fills the replay as it
// goes.
class Parser {
public:
    Parser(Replay& r, std::string& error) : r_(r), error_(error) {}

    bool line(int number, std::string_view text) {
        number_ = number;
        // Without this first line hasHeader stays false. In that script mode '#' always starts a
        // trailing comment, "# end" is not special, and no header is demanded.
        if (number == 1 && Trim(text) == kReplayFirstLine) {
            r_.hasHeader = true;
            return true;
        }
        // After "# end" only blank lines are allowed; even a comment fails.
        if (ended_) return Trim(text).empty() || fail("text after \"# end\"");
        const size_t hash = text.find('#');
        // A header line is one whose first non-blank character is '#'. Anywhere else, '#' cuts a
        // trailing comment off a sample line.
        if (r_.hasHeader && hash != std::string_view::npos && Trim(text.substr(0, hash)).empty())
            return headerLine(Trim(text.substr(hash + 1)));
        return sampleLine(Trim(text.substr(0, hash)));
    }

    bool finish(int lastLine) {
        number_ = lastLine;
        if (!r_.hasHeader) return true;
        // A file with a header that lacks "# end" is taken as truncated. A script needs no end.
        if (!ended_) return fail("the replay stops before \"# end\": the file was cut short");
        return true;
    }

private:
    bool fail(const std::string& what) {
        error_ = "line " + std::to_string(number_) + ": " + what;
        return false;
    }

    bool headerLine(std::string_view text) {
        const size_t space = text.find_first_of(" \t");
        const std::string_view key = text.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? "" : Trim(text.substr(space));
        // "# end" also checks the header, so a replay with no samples must still carry all seven
        // keys.
        if (key == "end" && value.empty()) {
            ended_ = true;
            return headerComplete();
        }
        // Once samples have begun, known key names are no longer read or counted as duplicates.
        if (samplesBegun_) return true;  // a comment among the samples
        for (int k = 0; k < kHeaderKeys; ++k) {
            if (key != kHeaderNames[k]) continue;
            // Repeated header keys are refused rather than overriding the first.
            if (seen_[k]) return fail(std::string("a second \"# ") + kHeaderNames[k] + "\" line");
            if (!ParseHeaderValue(static_cast<HeaderKey>(k), value, r_))
                return fail(std::string("not a value for \"# ") + kHeaderNames[k] + "\": " + std::string(value));
            seen_[k] = true;
            return true;
        }
        return true;  // another comment: a later version's key, or a note
    }

    // This runs its check once, at the first sample line or at "# end", whichever comes first.
    bool headerComplete() {
        if (!r_.hasHeader || headerChecked_) return true;
        headerChecked_ = true;
        for (int k = 0; k < kHeaderKeys; ++k)
            if (!seen_[k]) return fail(std::string("the header has no \"# ") + kHeaderNames[k] + "\" line");
        return true;
    }

    bool sampleLine(std::string_view text) {
        if (text.empty()) return true;
        samplesBegun_ = true;
        if (!headerComplete()) return false;
        const auto fields = Fields(text);
        ReplaySample s;
        long long tick = 0, buttons = 0;
        // The buttons value holds the two button bits, 0 to 3. The tick may not be negative.
        if (fields.size() != 4 || !ParseDecimal(fields[0], 0, 0x7fffffff, tick) || !ParseFloat(fields[1], s.x) ||
            !ParseFloat(fields[2], s.y) || !ParseDecimal(fields[3], 0, 3, buttons))
            return fail("expected TICK X Y BUTTONS");
        s.tick = static_cast<int>(tick);
        s.buttons = static_cast<uint32_t>(buttons);
        // Tick 0 lines (the history) may repeat; after them every tick is later than the one before.
        if (!r_.samples.empty() &&
            (s.tick < r_.samples.back().tick || (s.tick > 0 && s.tick == r_.samples.back().tick)))
            return fail("ticks must increase");
        // r_.ticks is already filled here, because headerComplete has passed before any sample is
        // accepted.
        if (r_.hasHeader && s.tick > r_.ticks)
            return fail("tick " + std::to_string(s.tick) + " is past the replay's " + std::to_string(r_.ticks) +
                        " ticks");
        r_.samples.push_back(s);
        return true;
    }

    Replay& r_;
    std::string& error_;
    int number_ = 0;
    bool seen_[kHeaderKeys] = {};
    bool samplesBegun_ = false, headerChecked_ = false, ended_ = false;
};

// FNV-1a, 64 bits.
struct Digest {
    // These are the standard FNV-1a 64-bit offset basis and prime.
    uint64_t h = 0xcbf29ce484222325ull;
    void add(std::string_view bytes) {
        for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    }
    void addFile(const std::string& gameName) {
        // Larger than any file the game reads (a bitmap may have 64 MiB of pixels):
        // such a file counts by its name and the mark alone.
        constexpr std::size_t kMaxDigestBytes = std::size_t{80} << 20;
        std::string bytes;
        const bool read = ReadGameFile(gameName, bytes, kMaxDigestBytes);
        add(gameName);
        // The NUL separators keep field boundaries unambiguous: name "ab" with size "12" cannot
        // hash like name "a" with size "b12".
        add(std::string_view("\0", 1));
        // A failed read adds "unreadable" in place of a count, so it hashes differently from an
        // empty file.
        std::string size = read ? std::to_string(bytes.size()) : "unreadable";
        add(size);
        add(std::string_view("\0", 1));
        add(bytes);
    }
    // Every regular file directly in the folder (by game name), but those the filter refuses.
    void addFolder(const std::string& gameFolder, bool (*keep)(const std::string& name) = nullptr) {
        // The digest depends on the order in which ListFolder returns the names.
        for (const std::string& name : ListFolder(NativePath(gameFolder)))
            if (!keep || keep(name)) addFile(gameFolder + "\\" + name);
    }
};

// Pictures are drawn, never read by the simulation.
bool NotAPicture(const std::string& name) { return name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0; }

}  // namespace

// The values go in field order: the shared generator, the terrain seed, then the summons
// generator.
GeneratorStates CaptureGenerators() { return {GameRandomState, GameTerrain.seed, SummonRandom}; }

// This is the inverse of CaptureGenerators. StartLoadedReplay calls it before the level starts, so
// the level draws the same numbers it drew when recorded.
void RestoreGenerators(const GeneratorStates& states) {
    GameRandomState = states.random;
    GameTerrain.seed = states.terrain;
    SummonRandom = states.summons;
}

const char* ReplayResultName(ReplayResult result) {
    switch (result) {
        case ReplayResult::Clear:
            return "clear";
        case ReplayResult::GameOver:
            return "gameover";
        case ReplayResult::Quit:
            break;
    }
    return "quit";
}

// Header keys are written in kHeaderNames order, then one line per sample, then "# end", which is
// the shape ParseReplay accepts. Buttons are masked to two bits so that they print as the single
// digit 0 to 3 the reader allows.
std::string FormatReplay(const Replay& r) {
    std::string out = std::string(kReplayFirstLine) + "\n";
    out += "# level " + std::to_string(r.level) + "\n";
    out += "# lang " + r.lang + "\n";
    out += std::string("# result ") + ReplayResultName(r.result) + "\n";
    out += "# ticks " + std::to_string(r.ticks) + "\n";
    out += "# time_left_ms " + std::to_string(r.timeLeftMs) + "\n";
    out += "# data " + r.data + "\n";
    out += "# state " + StateText(r.state) + "\n";
    out.reserve(out.size() + r.samples.size() * 20 + 8);
    for (const ReplaySample& s : r.samples) {
        out += std::to_string(s.tick);
        out += ' ';
        AppendFloat(out, s.x);
        out += ' ';
        AppendFloat(out, s.y);
        out += ' ';
        out += static_cast<char>('0' + (s.buttons & 3));
        out += '\n';
    }
    out += "# end\n";
    return out;
}

// The replay is reset first. On failure it keeps whatever was parsed before the bad line.
bool ParseReplay(std::string_view text, Replay& replay, std::string& error, bool requireHeader) {
    replay = Replay{};
    Parser parser(replay, error);
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline is still read. A final newline does not add an empty line,
        // because the loop stops once at reaches the end of the text.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        if (++number == 1 && requireHeader && Trim(line) != kReplayFirstLine) {
            error = std::string("line 1: not a replay: it does not start with \"") + kReplayFirstLine + "\"";
            return false;
        }
        if (!parser.line(number, line)) return false;
        at = end + 1;
    }
    // An empty text is an error only when a header is required. An empty script parses as no
    // samples.
    if (number == 0 && requireHeader) {
        error = "line 1: the file is empty, not a replay";
        return false;
    }
    return parser.finish(number);
}

bool ReadReplayFile(const std::string& path, Replay& replay, std::string& error, bool requireHeader) {
    std::string text;
    // One byte past the limit tells a file that is too long from one that just fits.
    if (!ReadFileStart(path, text, kMaxReplayBytes + 1)) {
        error = "cannot read " + path;
        return false;
    }
    if (text.size() > kMaxReplayBytes) {
        size_t lines = 1;
        // The reported line is the one that crosses the limit: newlines in the first
        // kMaxReplayBytes bytes plus one. The size in the message is 16 MiB.
        for (size_t i = 0; i < kMaxReplayBytes; ++i) lines += text[i] == '\n';
        error = "line " + std::to_string(lines) + ": the file goes on past " + std::to_string(kMaxReplayBytes >> 20) +
                " MiB, longer than any replay";
        return false;
    }
    return ParseReplay(text, replay, error, requireHeader);
}

// The digest covers every file in the level's folder and the files of each entry under
// data\puppets except .png ones. For any language other than kOriginalLanguage it also covers that
// language's strings and its level folder.
std::string LevelDataDigest(int level, const std::string& lang) {
    Digest d;
    const std::string levelFolder = "data\\levels\\" + std::to_string(level);
    d.addFolder(levelFolder);
    for (const std::string& puppet : ListFolder(NativePath("data\\puppets"), true))
        d.addFolder("data\\puppets\\" + puppet, NotAPicture);
    if (lang != kOriginalLanguage) {
        const std::string langFolder = std::string(kLanguagesFolder) + "\\" + lang;
        d.addFile(langFolder + "\\strings");
        d.addFolder(langFolder + "\\levels\\" + std::to_string(level));
    }
    char hex[17];
    // The hash prints as sixteen zero-padded lowercase hex digits, the form IsHex(value, 16, 16)
    // accepts in a header.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d.h));
    return hex;
}

bool UseReplayLanguage(const std::string& code) {
    // Exactly the language played: a replay of pt_BR is not a replay of pt.
    if (FindLanguage(code) != code) return false;
    // This switches the game's shown language. For playback, EndPlayback later restores the
    // player's own language.
    UseLanguage(code);
    return true;
}
