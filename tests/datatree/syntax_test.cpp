// syntax_test.cpp -- what the parser makes of the text syntax, and write-then-parse round trips.
#include <gtest/gtest.h>

#include <sstream>

#include "datatree/datatree.h"
#include "tree_text.h"

namespace {

// One table row: the input is parsed, the tree is written back, and the result must equal written;
// name only labels a failure.
struct SyntaxCase {
    const char* name;
    // Held as a std::string so that the table can carry blanks and bytes from 0x80 up as written.
    std::string input;
    const char* written;  // the tree that results, as the writer puts it
};

// The writer's output is canonical (sorted keys, no blanks, trailing commas), so it
// pictures the whole parsed tree in one string.
const SyntaxCase kSyntax[] = {
    {"empty file", "", ","},
    {"only blanks", " \t\r\n\v\f ", ","},
    {"object with array and comma before brace", "{ a = 1,\n b = [ x, \"y z\" ],\n}", "{a=1,b=[x,\"y z\",],},"},
    {"blanks inside a bare word are dropped", "1 2", "12,"},
    {"quotes keep blanks", "\"1 2\"", "\"1 2\","},
    {"empty element between commas", "[1,,2]", "[1,,2,],"},
    {"trailing comma in array", "[1,2,]", "[1,2,],"},
    {"text after a quoted string is skipped", "{a=\"ab\"cd,b=2}", "{a=ab,b=2,},"},
    {"a later key wins", "{a=1,a=2}", "{a=2,},"},
    {"cut off inside an array", "{a=[1,2", "{a=[1,2,],},"},
    {"cut off inside a string", "{a=\"open", "{a=open,},"},
    {"cut off after a key", "{a=1,b", "{a=1,},"},
    {"blanks in keys are dropped", "{my key = 1}", "{mykey=1,},"},
    {"double equals", "{a==1}", "{a==1,},"},
    {"keys are sorted", "{b=1,a=2}", "{a=2,b=1,},"},
    {"only the first value is read", "1,2", "1,"},
    {"junk after the root", "{a=1} {b=2}", "{a=1,},"},
    {"quotes are part of keys", "{\"k\"=1}", "{\"k\"=1,},"},
    {"empty key", "{=1}", "{=1,},"},
    {"empty value", "{a=,b=}", "{a=,b=,},"},
    {"brackets later in a bare word", "a{b[c=d", "a{b[c=d,"},
    {"structural bytes in keys", "{a],[{=1}", "{a],[{=1,},"},
    {"nested empties", "[ [ ] , { } ]", "[[],{},],"},
    {"a key without '=' is dropped", "{a=1,stray}", "{a=1,},"},
    {"quoted text keeps structural bytes", "[\"a,b]}{\"]", "[\"a,b]}{\",],"},
    {"code page bytes pass through", "{\x96\xbc=\x83\x4c\x83\x83}", "{\x96\xbc=\x83\x4c\x83\x83,},"},
    {"CRLF line ends are blanks", "{a=1,\r\nb=2\r\n}", "{a=1,b=2,},"},
    // A '}' cannot start an array element; the array ends and leaves it to the object.
    {"brace inside an array", "{a=[1}, b=2}", "{a=[1,],},"},
    {"lone brace in an array", "[}", "[],"},
    {"stray bracket after a value", "{a=[1],b=]}", "{a=[1,],b=,},"},
};

// Every row goes through Reparsed, so the parser and the writer must both agree with the table.
TEST(DataSyntax, ParsesEachCaseToTheExpectedTree) {
    for (const SyntaxCase& c : kSyntax) {
        EXPECT_EQ(Reparsed(c.input), c.written) << c.name;
    }
    // The length of 7 is needed: built from a plain C string, the text would end at the NUL and
    // the parser would never see "y}".
    DataHolder nul = ParseDataText(std::string("{a=x\0y}", 7));
    // Comparing against a three-byte string checks that the scalar kept the NUL and the byte after
    // it.
    EXPECT_EQ(nul->find("a")->text(), std::string("x\0y", 3));
}

// Blank-only input reads the same as no input: an empty DATA_SCALAR root, which the table writes
// as a lone ",".
TEST(DataSyntax, EmptyInputGivesAnEmptyScalarRoot) {
    for (const char* text : {"", "   \n"}) {
        DataHolder root = ParseDataText(text);
        EXPECT_EQ(root->type(), DATA_SCALAR);
        EXPECT_TRUE(root->empty());
    }
}

// One stream feeds three parseValue calls in turn, "{a=1}", "[2]" and "x", so each call must
// consume the comma that follows its value.
TEST(DataSyntax, ParseValueReplacesTheSlotAndStopsAfterTheSeparator) {
    std::istringstream in("{a=1}, [2] ,x");
    DataHolder first;
    parseValue(in, first.slot());
    EXPECT_EQ(first->type(), DATA_OBJECT);
    // The same slot is passed again, so the object from the first call is dropped and the array
    // takes its place.
    parseValue(in, first.slot());  // the next value replaces the first
    EXPECT_EQ(Written(first.get()), "[2,],");
    parseValue(in, first.slot());
    EXPECT_EQ(first->text(), "x");
    // Nothing follows "x", so reading it leaves the stream in a failed state.
    EXPECT_TRUE(in.fail());        // the input ran out
    parseValue(in, first.slot());  // a failed stream leaves the slot alone
    EXPECT_EQ(first->text(), "x");
}

// Each case writes a lone scalar. Blanks, commas, a leading '{' or '[', or a ']' or '}' get
// quotes, while "a{b" and "a=b" stay bare, as the table's "brackets later in a bare word" row
// needs.
TEST(DataSyntax, WriteQuotesWhatABareWordCouldNotCarry) {
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"plain", "plain,"}, {"", ","},         {"a b", "\"a b\","}, {"tab\there", "\"tab\there\","},
        {"a,b", "\"a,b\","}, {"x]", "\"x]\","}, {"x}", "\"x}\","},   {"{a", "\"{a\","},
        {"[a", "\"[a\","},   {"a{b", "a{b,"},   {"a=b", "a=b,"},
    };
    for (const auto& c : cases) {
        DataScalar s(c.text);
        EXPECT_EQ(Written(&s), c.written) << c.text;
    }
}

// Builds one tree holding every kind of awkward text that the syntax can carry.
DataHolder AwkwardTree() {
    DataHolder root(new DataObject);
    const char* texts[] = {"",  "plain", "two words",        "a,b",         "]",      "}",    "{", "[x",
                           "=", "x=y",   "\x82\xa0\x82\xa2", "line\nbreak", "-1.5e3", "a{b}c"};
    // memberOf hands back a reference to the member's own slot, so deleting the empty scalar and
    // storing a DataArray there changes the member inside the object.
    DataValue*& list = memberOf(root.slot(), "list");
    delete list;
    list = new DataArray;
    // append returns the new element's slot, and each of the 14 texts is set on its own element.
    for (const char* t : texts) list->append()->setText(t);
    DataValue*& nested = memberOf(root.slot(), "nested");
    // nested starts as an empty scalar; memberOf turns it into an object, and "b" in turn, so the
    // chain builds nested.b.c = "deep".
    memberOf(memberOf(nested, "b"), "c")->setText("deep");
    // Leaves "a" as an empty scalar in nested, so the round trip also carries an empty value.
    memberOf(nested, "a");
    DataValue*& empties = memberOf(root.slot(), "empties");
    delete empties;
    empties = new DataArray;
    // empties holds an empty scalar, then an empty array, which checks both kinds of empty
    // element.
    empties->append();
    DataValue*& inner = empties->append();
    delete inner;
    inner = new DataArray;
    // An empty key and a key made of bytes from 0x80 up check the key side of the syntax as well.
    memberOf(root.slot(), "")->setText("empty key");
    memberOf(root.slot(), "\x96\xbc")->setText("sjis key");
    return root;
}

TEST(DataSyntax, WrittenTreesReadBackUnchanged) {
    DataHolder tree = AwkwardTree();
    const std::string once = Written(tree.get());
    DataHolder back = ParseDataText(once);
    // Write, parse and write again must give the same bytes, so every awkward text has to survive
    // quoting.
    EXPECT_EQ(Written(back.get()), once);
    ASSERT_EQ(back->find("list")->size(), 14u);
    // Index 3 holds a comma, 6 a lone brace and 11 a newline, the texts most likely to break a
    // bare word.
    EXPECT_EQ(back->find("list")->at(3)->text(), "a,b");
    EXPECT_EQ(back->find("list")->at(6)->text(), "{");
    EXPECT_EQ(back->find("list")->at(11)->text(), "line\nbreak");
    EXPECT_EQ(back->find("nested")->find("b")->find("c")->text(), "deep");
    EXPECT_EQ(back->find("")->text(), "empty key");

    // Scalars and bare containers round-trip as roots too.
    for (const char* text : {"", "w", "\"a b\"", "[]", "{}", "[[[]]]"}) {
        // The first Reparsed brings the text to the writer's form. Parsing that form again must
        // then give it back unchanged.
        std::string w = Reparsed(text);
        EXPECT_EQ(Reparsed(w), w) << text;
    }
}

TEST(DataSyntax, ReadsThroughAnyStream) {
    std::stringstream file;
    // AwkwardTree builds a new tree on each call, so the expected string comes from a second,
    // separately built tree.
    AwkwardTree()->write(file);
    DataHolder root;
    parseValue(file, root.slot());
    EXPECT_EQ(Written(root.get()), Written(AwkwardTree().get()));
}

}  // namespace
