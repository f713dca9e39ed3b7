// sim_support.cpp -- fixture levels, the simulator as a child process and a small JSON reader.
#include "sim_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

// --- JSON --------------------------------------------------------------------

double Json::num() const { return std::get<double>(v); }
// Each accessor reads the variant with std::get, so asking a value for the wrong kind (a string
// from a number, say) throws std::bad_variant_access instead of converting.
const std::string& Json::str() const { return std::get<std::string>(v); }
const Json::Array& Json::arr() const { return std::get<Array>(v); }
// Only objects answer; calling has on an array, string or number throws like the accessors above.
bool Json::has(const std::string& key) const {
    const Object& o = std::get<Object>(v);
    return o.find(key) != o.end();
}
// A missing key throws a runtime_error naming it, so a test stops on the absent field rather than
// reading a default.
const Json& Json::operator[](const std::string& key) const {
    const Object& o = std::get<Object>(v);
    auto it = o.find(key);
    if (it == o.end()) throw std::runtime_error("no key " + key);
    return it->second;
}
// Indexing goes through at(), so a position past the end throws std::out_of_range.
const Json& Json::operator[](size_t i) const { return arr().at(i); }

namespace {

// A recursive-descent reader over a borrowed string: i is the cursor, each method advances it past
// what it consumes, and the string must outlive the reader.
struct Reader {
    const std::string& s;
    size_t i = 0;

    // The message gives the byte offset where reading stopped.
    [[noreturn]] void fail() { throw std::runtime_error("bad JSON at " + std::to_string(i)); }
    void blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
    }
    // Skips blanks, then consumes c only if it is next; on false the cursor is left on the first
    // non-blank character.
    bool eat(char c) {
        blanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Writes one to three bytes, covering code points below 0x10000, which is all a four-digit
    // escape can give; for example 0x3042 becomes E3 81 82.
    void putUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80)
            out += char(cp);
        else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 63));
        } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 63));
            out += char(0x80 | (cp & 63));
        }
    }
    std::string string() {
        if (!eat('"')) fail();
        std::string out;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) fail();
            char e = s[i++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u':
                    if (i + 4 > s.size()) fail();
                    putUtf8(out, std::stoul(s.substr(i, 4), nullptr, 16));
                    i += 4;
                    break;
                default:
                    out += e;
            }
        }
        // Running out of input before the closing quote fails; otherwise the cursor steps past the
        // quote.
        if (i >= s.size()) fail();
        ++i;
        return out;
    }
    // Chooses the kind of value from its first non-blank character; anything not an object, array,
    // string or literal is tried as a number.
    Json value() {
        blanks();
        if (i >= s.size()) fail();
        Json j;
        char c = s[i];
        if (c == '{') {
            ++i;
            Json::Object o;
            if (!eat('}')) {
                do {
                    blanks();
                    std::string k = string();
                    if (!eat(':')) fail();
                    // A repeated key keeps the last value read.
                    o[k] = value();
                } while (eat(','));
                if (!eat('}')) fail();
            }
            j.v = std::move(o);
        } else if (c == '[') {
            ++i;
            Json::Array a;
            if (!eat(']')) {
                do a.push_back(value());
                while (eat(','));
                if (!eat(']')) fail();
            }
            j.v = std::move(a);
        } else if (c == '"') {
            j.v = string();
        } else if (s.compare(i, 4, "null") == 0) {
            i += 4;
            j.v = nullptr;
        } else if (s.compare(i, 4, "true") == 0) {
            i += 4;
            j.v = true;
        } else if (s.compare(i, 5, "false") == 0) {
            i += 5;
            j.v = false;
        } else {
            // stod reads at most 40 characters and reports how many it used; the cursor moves by
            // exactly that count.
            size_t used = 0;
            j.v = std::stod(s.substr(i, 40), &used);
            if (used == 0) fail();
            i += used;
        }
        return j;
    }
};

}  // namespace

// Exactly one value followed only by blanks; trailing text fails, e.g. "1 2" fails at offset 2.
Json ParseJson(const std::string& text) {
    Reader r{text};
    Json j = r.value();
    r.blanks();
    if (r.i != text.size()) r.fail();
    return j;
}

// --- fixtures ----------------------------------------------------------------

FixtureLevel::FixtureLevel(int level) : level_(level) {
    // mkdtemp replaces the XXXXXX in place and creates the directory, so tmpl then holds its real
    // name.
    std::string tmpl = (fs::temp_directory_path() / "zubsimXXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    root_ = tmpl;
    fs::create_directories(root_ + "/data/levels/" + std::to_string(level_));
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
FixtureLevel::~FixtureLevel() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// root stays empty if mkdtemp fails; the data symlink lets the simulator read the built data
// without copying it, and a failed link is ignored.
BuiltDataRoot::BuiltDataRoot() {
    std::string tmpl = (fs::temp_directory_path() / "zubsim-built-XXXXXX").string();
    if (mkdtemp(tmpl.data())) root = tmpl;
    std::error_code ec;
    fs::create_directory_symlink(fs::path(ZUB_RUN_DIR) / "data", root / "data", ec);
}

// remove_all removes the symlink itself, not the built data it points to.
BuiltDataRoot::~BuiltDataRoot() {
    std::error_code ec;
    fs::remove_all(root, ec);
}

// Writes into the level's folder in binary so CP932 bytes reach the file unchanged; unlike
// writeFile it creates no directories.
void FixtureLevel::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(root_ + "/data/levels/" + std::to_string(level_) + "/" + name, std::ios::binary);
    out << bytes;
}

void FixtureLevel::writeFile(const std::string& relative, const std::string& bytes) const {
    fs::path p = fs::path(root_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Appends the low bytes first: 54 as four bytes gives 36 00 00 00.
static void PutLE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// Builds an uncompressed 24-bit BMP with a 54-byte header; floor sets the width and ceiling must
// have at least as many entries.
void FixtureLevel::writeBitmap(int area, const std::vector<int>& floor, const std::vector<int>& ceiling,
                               int height) const {
    int w = static_cast<int>(floor.size());
    // Each row is padded to a multiple of four bytes: 60 columns give 180, 10 columns give 30
    // rounded up to 32.
    int rowBytes = (w * 3 + 3) & ~3;
    std::string bmp = "BM";
    PutLE(bmp, 54 + rowBytes * height, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 54, 4);
    PutLE(bmp, 40, 4);
    PutLE(bmp, w, 4);
    PutLE(bmp, height, 4);  // bottom-up rows
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, rowBytes * height, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 0, 4);
    // A positive height stores rows bottom-up, so row height - 1 is written first and row 0 ends
    // up as the top of the image.
    for (int row = height - 1; row >= 0; --row) {
        std::string line;
        for (int c = 0; c < w; ++c) {
            // A cell is open when its row lies between the column's ceiling and floor, both ends
            // included.
            bool open = row >= ceiling[c] && row <= floor[c];
            // Open space is marked by an odd blue byte.
            line.append(open ? "\xFF\xFF\xFF" : "\x00\x40\x80", 3);
        }
        // Pads the row with zero bytes to rowBytes.
        line.resize(rowBytes, '\0');
        bmp += line;
    }
    write(std::to_string(area) + ".bmp", bmp);
}

// A 40-row area where rows 10 to 30 are open in every column.
void FixtureLevel::writeFlatBitmap(int area, int width) const {
    writeBitmap(area, std::vector<int>(width, 30), std::vector<int>(width, 10), 40);
}

// --- running the simulator ---------------------------------------------------

std::string SimBinary() { return std::string(ZUB_BIN_DIR) + "/zubravel-sim"; }

// Runs the binary through the shell with each argument in single quotes; env goes before it
// unquoted, so the shell expands it as in the ASAN_OPTIONS prefix. Standard output is read through
// the pipe and standard error goes to a file.
SimRun RunSim(const std::vector<std::string>& args, const std::string& env) {
    // The process id keeps concurrent test processes apart; runs within one process reuse the name
    // one after another.
    std::string errFile = (fs::temp_directory_path() / ("zubsim-err-" + std::to_string(getpid()))).string();
    std::string cmd = env.empty() ? "" : env + " ";
    // Appended piece by piece: GCC 12 warns falsely on "literal" + string here.
    for (const std::string& piece : {std::string("'"), SimBinary(), std::string("'")}) cmd += piece;
    for (const std::string& a : args) {
        cmd += " '";
        cmd += a;
        cmd += "'";
    }
    cmd += " 2>'";
    cmd += errFile;
    cmd += "'";
    SimRun run;
    FILE* p = popen(cmd.c_str(), "r");
    // If the shell cannot be started, the run comes back with no lines and no error text.
    if (!p) return run;
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    // A normal exit gives its code; death by a signal gives -1.
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // Splits at newlines without a trailing empty entry: "a\nb\n" gives {"a", "b"}.
    size_t start = 0;
    while (start < out.size()) {
        size_t nl = out.find('\n', start);
        if (nl == std::string::npos) nl = out.size();
        run.lines.push_back(out.substr(start, nl - start));
        start = nl + 1;
    }
    std::ifstream e(errFile);
    run.err.assign(std::istreambuf_iterator<char>(e), {});
    fs::remove(errFile);
    return run;
}

// Parses only the final line; a run with no output throws.
Json SimRun::last() const {
    if (lines.empty()) throw std::runtime_error("no output");
    return ParseJson(lines.back());
}

// Parses every line, so any line that is not JSON throws.
std::vector<Json> SimRun::all() const {
    std::vector<Json> out;
    for (const std::string& l : lines) out.push_back(ParseJson(l));
    return out;
}
