// syntax.cpp -- the brace-and-bracket text syntax: parser, writer and whole-file reading.
#include <istream>
#include <ostream>
#include <streambuf>

#include "datatree/datatree.h"
#include "platform/files.h"

// Reads straight from the stream buffer: one byte of look-ahead stands in for the
// one-byte push-back, and the end of input sets the stream's fail state.
struct DataParser {
    std::istream& in;
    std::streambuf* buf;
    int depth = 0;           // containers open around the current value
    std::uint32_t made = 0;  // values created so far
    bool ended = false;      // end of input, or the value budget is spent

    int peek() {
        if (ended) return -1;
        int c = buf->sgetc();
        if (c == std::char_traits<char>::eof()) return atEnd();
        return static_cast<unsigned char>(c);
    }
    int get() {
        if (ended) return -1;
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) return atEnd();
        return static_cast<unsigned char>(c);
    }
    void skip() { buf->sbumpc(); }
    int atEnd() {
        ended = true;
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return -1;
    }
};

namespace {

// The space class of the "C" locale; bytes from 0x80 up are ordinary.
bool IsBlank(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Skips a container too deep to build, up to its matching bracket (consumed). Quotes are
// not tracked, so a bracket inside a quoted text that deep counts like any other.
void SkipNested(DataParser& p) {
    std::uint64_t open = 1;
    for (int c; open > 0 && (c = p.get()) >= 0;) {
        if (c == '{' || c == '[')
            ++open;
        else if (c == '}' || c == ']')
            --open;
    }
}

void ParseValue(DataParser& p, DataValue*& slot) {
    if (p.ended) return;
    int c = p.peek();
    while (IsBlank(c)) {
        p.skip();
        c = p.peek();
    }
    if (p.made >= kDataMaxValues)
        p.ended = true;  // read no further, as if the input ended
    else
        ++p.made;
    DataValue* v;
    bool container = false, skipped = false;
    if (!p.ended && (c == '{' || c == '[')) {
        p.skip();
        if (p.depth >= kDataMaxDepth) {
            SkipNested(p);
            v = new DataScalar;
            skipped = true;
        } else {
            v = c == '{' ? static_cast<DataValue*>(new DataObject) : new DataArray;
            container = true;
        }
    } else {
        v = new DataScalar;
    }
    delete slot;
    slot = v;
    if (container) {
        ++p.depth;
        v->parse(p);
        --p.depth;
    } else if (!skipped) {
        v->parse(p);
    }
    // The separator: a comma is consumed; a closing bracket is left for the enclosing
    // container; anything else up to them is stray and dropped.
    for (c = p.peek(); c >= 0; c = p.peek()) {
        if (c == ']' || c == '}') break;
        p.skip();
        if (c == ',') break;
    }
}

bool NeedsQuotes(const std::string& t) {
    // Besides blanks and quotes, texts that a bare word could not carry back: a leading
    // bracket would open a container, and ',' ']' '}' would end the word.
    if (!t.empty() && (t[0] == '{' || t[0] == '[')) return true;
    for (char ch : t) {
        int c = static_cast<unsigned char>(ch);
        if (IsBlank(c) || c == '"' || c == ',' || c == ']' || c == '}') return true;
    }
    return false;
}

void WriteScalar(std::ostream& out, const std::string& t) {
    if (NeedsQuotes(t))
        out << '"' << t << '"';
    else
        out << t;
    out << ',';
}

// One open container on the writer's explicit stack.
struct WriteFrame {
    const DataValue* v;
    std::uint32_t index;
    std::map<std::string, DataHolder, std::less<>>::const_iterator it;
};

void Open(std::ostream& out, std::vector<WriteFrame>& stack, const DataValue* v) {
    if (v->type() == DATA_ARRAY) {
        out << '[';
        stack.push_back({v, 0, {}});
    } else {
        out << '{';
        stack.push_back({v, 0, static_cast<const DataObject*>(v)->members.begin()});
    }
}

// Writes a container without recursing, so any depth fits in constant stack.
void WriteTree(std::ostream& out, const DataValue* root) {
    std::vector<WriteFrame> stack;
    Open(out, stack, root);
    while (!stack.empty()) {
        WriteFrame& f = stack.back();
        const DataValue* child = nullptr;
        if (f.v->type() == DATA_ARRAY) {
            auto& items = static_cast<const DataArray*>(f.v)->items;
            if (f.index < items.size()) child = items[f.index++].get();
        } else if (f.it != static_cast<const DataObject*>(f.v)->members.end()) {
            out << f.it->first << '=';
            child = f.it->second.get();
            ++f.it;
        }
        if (!child) {
            out << (f.v->type() == DATA_ARRAY ? "]," : "},");
            stack.pop_back();
        } else if (child->type() == DATA_SCALAR) {
            WriteScalar(out, child->text());
        } else if (child->type() == DATA_ARRAY || child->type() == DATA_OBJECT) {
            Open(out, stack, child);  // f is not used after this
        } else {
            out << ',';  // a null member still needs its separator to keep the file readable
        }
    }
}

// Reads from bytes in memory without copying them.
struct ViewBuf : std::streambuf {
    explicit ViewBuf(std::string_view s) {
        char* b = const_cast<char*>(s.data());
        setg(b, b, b + s.size());
    }
};

// Data files are a few kilobytes; anything this big is not one.
constexpr std::size_t kMaxDataFileBytes = 16u << 20;

}  // namespace

void DataValue::parse(DataParser&) {}

void DataScalar::parse(DataParser& p) {
    int c = p.peek();
    if (c < 0) return;
    if (c == '"') {
        p.skip();
        while ((c = p.get()) >= 0 && c != '"') text_.push_back(static_cast<char>(c));
        return;
    }
    // A bare word: inner blanks are dropped, ',' ']' '}' end it and stay for the caller.
    for (; c >= 0; c = p.peek()) {
        if (c == ',' || c == ']' || c == '}') break;
        p.skip();
        if (!IsBlank(c)) text_.push_back(static_cast<char>(c));
    }
}

void DataArray::parse(DataParser& p) {
    for (int c = p.peek(); c >= 0; c = p.peek()) {
        if (IsBlank(c)) {
            p.skip();
        } else if (c == ']') {
            p.skip();
            return;
        } else if (c == '}') {
            // A brace cannot start an element, so reading on would never move past it; the
            // array ends here and the brace is left for an enclosing object.
            return;
        } else {
            items.emplace_back(nullptr);  // the shared null, replaced at once by the element
            ParseValue(p, items.back().slot());
        }
    }
}

void DataObject::parse(DataParser& p) {
    std::string key;
    for (int c; (c = p.get()) >= 0;) {
        if (IsBlank(c)) continue;
        if (c == '}') return;
        if (c == '=') {
            ParseValue(p, member(key));
            key.clear();
        } else {
            key.push_back(static_cast<char>(c));
        }
    }
}

std::ostream& DataValue::write(std::ostream& out) const { return out; }

std::ostream& DataScalar::write(std::ostream& out) const {
    WriteScalar(out, text_);
    return out;
}

std::ostream& DataArray::write(std::ostream& out) const {
    WriteTree(out, this);
    return out;
}

std::ostream& DataObject::write(std::ostream& out) const {
    WriteTree(out, this);
    return out;
}

std::istream& parseValue(std::istream& in, DataValue*& slot) {
    if (&slot == &DataNullSlot() || in.fail() || !in.rdbuf()) return in;
    DataParser p{in, in.rdbuf()};
    ParseValue(p, slot);
    return in;
}

DataHolder ParseDataText(std::string_view text) {
    DataHolder root;
    ViewBuf buf(text);
    std::istream in(&buf);
    parseValue(in, root.slot());
    return root;
}

DataHolder ReadDataFile(std::string_view gameName) {
    std::string bytes;
    if (!ReadGameFile(gameName, bytes, kMaxDataFileBytes)) return DataHolder();
    return ParseDataText(bytes);
}
