// hostile_test.cpp -- deep and huge input, and deep trees made in code, must not crash or hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <ostream>
#include <streambuf>

#include "datatree/datatree.h"
#include "tree_text.h"

namespace {

// Streams a prefix, then `count` copies of one byte, then a suffix, without holding them.
class RepeatBuf : public std::streambuf {
public:
    // Only the prefix is set as the first get area here; the block and suffix follow in underflow.
    // Memory stays at one 64 KiB block however large count is.
    RepeatBuf(std::string prefix, char byte, std::size_t count, std::string suffix)
        : prefix_(std::move(prefix)), suffix_(std::move(suffix)), left_(count) {
        block_.assign(64 << 10, byte);
        setg(prefix_.data(), prefix_.data(), prefix_.data() + prefix_.size());
        stage_ = 0;
    }

protected:
    // The loop lets an empty stage be skipped. With an empty prefix, stage 0 passes straight to
    // the block, and with count 0 the block passes straight to the suffix.
    int_type underflow() override {
        while (gptr() == egptr()) {
            if (stage_ == 0) {
                stage_ = 1;
            } else if (stage_ == 1 && left_ > 0) {
                // For count 100000, the first call serves 65536 bytes and the next serves 34464,
                // reusing the same block.
                std::size_t n = std::min(left_, block_.size());
                left_ -= n;
                setg(block_.data(), block_.data(), block_.data() + n);
                continue;
            } else if (stage_ == 1) {
                stage_ = 2;
                setg(suffix_.data(), suffix_.data(), suffix_.data() + suffix_.size());
                continue;
            } else {
                return traits_type::eof();
            }
        }
        // Returns the current character without advancing, as underflow must.
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string prefix_, suffix_, block_;
    std::size_t left_;
    int stage_;
};

// Counts the bytes written without keeping them.
class CountBuf : public std::streambuf {
public:
    // With no put area set, every write reaches overflow or xsputn, so count sees every byte.
    std::size_t count = 0;

protected:
    int_type overflow(int_type c) override {
        ++count;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
};

DataHolder ParseRepeated(const std::string& prefix, char byte, std::size_t count, const std::string& suffix = "") {
    RepeatBuf buf(prefix, byte, count, suffix);
    std::istream in(&buf);
    DataHolder root;
    parseValue(in, root.slot());
    return root;
}

// Containers along the first-element / only-member path.
int Depth(const DataValue* v) {
    int d = 0;
    while (v->type() == DATA_ARRAY || v->type() == DATA_OBJECT) {
        ++d;
        // find is not const, hence the const_cast.
        v = v->type() == DATA_ARRAY ? v->at(0) : const_cast<DataValue*>(v)->find(v->keyAt(0));
    }
    return d;
}

// 100u << 20 is 104857600 bytes.
constexpr std::size_t kHuge = 100u << 20;  // 100 MB

TEST(DataHostile, AMillionOpenBracketsStopAtTheDepthLimit) {
    // A million unclosed '[' still nest no deeper than kDataMaxDepth.
    EXPECT_EQ(Depth(ParseRepeated("", '[', 1000000).get()), kDataMaxDepth);
    // Objects nest through their members.
    std::string member;
    // 300 unclosed "{a=" reach the same limit through object members.
    for (int i = 0; i < 300; ++i) member += "{a=";
    EXPECT_EQ(Depth(ParseDataText(member).get()), kDataMaxDepth);
}

TEST(DataHostile, TooDeepContainersReadAsEmptyAndTheRestGoesOn) {
    struct Case {
        int levels;
        bool kept;
    } cases[] = {{kDataMaxDepth - 1, true}, {kDataMaxDepth, false}, {kDataMaxDepth + 5, false}};
    for (const Case& c : cases) {
        // [ nest , after ]  where nest is `levels` arrays around the word x.
        std::string nest = std::string(c.levels, '[') + "x" + std::string(c.levels, ']');
        DataHolder root = ParseDataText("[" + nest + ",after]");
        ASSERT_EQ(root->size(), 2u) << c.levels;
        EXPECT_EQ(root->at(1)->text(), "after") << c.levels;
        const DataValue* v = root->at(0);
        while (v->type() == DATA_ARRAY) v = v->at(0);
        EXPECT_EQ(v->text(), c.kept ? "x" : "") << c.levels;
    }
}

TEST(DataHostile, AHundredMegabytesOfOneByteIsReadQuickly) {
    struct Case {
        char byte;
        int type;
        std::size_t textSize;
    } cases[] = {
        {'{', DATA_OBJECT, 0}, {'[', DATA_ARRAY, 0},  {' ', DATA_SCALAR, 0},     {',', DATA_SCALAR, 0},
        {'}', DATA_SCALAR, 0}, {'"', DATA_SCALAR, 0}, {'=', DATA_SCALAR, kHuge}, {'a', DATA_SCALAR, kHuge},
    };
    for (const Case& c : cases) {
        DataHolder root = ParseRepeated("", c.byte, kHuge);
        EXPECT_EQ(root->type(), c.type) << c.byte;
        EXPECT_EQ(root->text().size(), c.textSize) << c.byte;
    }
}

TEST(DataHostile, ValueCountIsBounded) {
    // Every comma is another element; the count stops at the budget instead of costing
    // dozens of bytes per input byte.
    for (const char* prefix : {"[", "{a=["}) {
        DataHolder root = ParseRepeated(prefix, ',', kHuge);
        const DataValue* arr = root->type() == DATA_ARRAY ? root.get() : root->find("a");
        // The element count stops within two of kDataMaxValues rather than growing with the input.
        EXPECT_LE(arr->size(), kDataMaxValues) << prefix;
        EXPECT_GE(arr->size(), kDataMaxValues - 2) << prefix;
    }
}

TEST(DataHostile, DeepTreesMadeInCodeCopyWriteAndFree) {
    // A million alternating levels; the test passes only if cloning, writing and freeing this
    // depth all finish.
    constexpr int kLevels = 1000000;
    DataHolder root(new DataArray);
    DataValue* v = root.get();
    for (int i = 0; i < kLevels; ++i) {
        // append and member give a reference to the slot, so the value already there is deleted
        // before it is replaced.
        DataValue*& slot = v->type() == DATA_ARRAY ? v->append() : v->member("k");
        delete slot;
        // Odd levels are arrays and even ones objects; the root is an array, so its child is an
        // object.
        slot = i % 2 ? static_cast<DataValue*>(new DataArray) : new DataObject;
        v = slot;
    }
    v->member("k")->setText("bottom");
    DataValue* copy = root->clone();
    CountBuf a, b;
    std::ostream outA(&a), outB(&b);
    root->write(outA);
    copy->write(outB);
    EXPECT_EQ(a.count, b.count);
    // Every level writes at least an opening and a closing byte, so the output is more than 2
    // million bytes.
    EXPECT_GT(a.count, static_cast<std::size_t>(kLevels) * 2);
    delete copy;
    DataHolder moved = std::move(root);
    // After the move, clear must empty the whole million-level tree through moved.
    moved->clear();
    EXPECT_TRUE(moved->empty());
}

}  // namespace
