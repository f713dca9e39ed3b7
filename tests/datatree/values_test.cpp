// values_test.cpp -- lookups, number reading, ownership and copying of data tree values.
#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <sstream>

#include "datatree/datatree.h"
#include "tree_text.h"

namespace {

TEST(DataValues, MemberOfTurnsAnEmptyRootIntoAnObject) {
    DataHolder root;  // what a missing or empty file leaves
    DataValue*& level = memberOf(root.slot(), "areas");
    EXPECT_EQ(root->type(), DATA_OBJECT);
    EXPECT_EQ(level->type(), DATA_SCALAR);
    EXPECT_EQ(level->size(), 0u);
    int areas = 3;
    readValue(level, areas);
    EXPECT_EQ(areas, 3);
    // Chains stay safe: the new member is an empty scalar, so it vivifies in turn.
    EXPECT_EQ(memberOf(memberOf(root.slot(), "a"), "b")->type(), DATA_SCALAR);
    EXPECT_EQ(root->find("a")->type(), DATA_OBJECT);
}

TEST(DataValues, MemberOfLeavesFilledValuesAndTheNullAlone) {
    struct Case {
        const char* text;
        int type;
    } cases[] = {{"7", DATA_SCALAR}, {"[1]", DATA_ARRAY}};
    for (const Case& c : cases) {
        DataHolder root = ParseDataText(c.text);
        DataValue*& got = memberOf(root.slot(), "x");
        EXPECT_EQ(&got, &DataNullSlot()) << c.text;
        EXPECT_EQ(root->type(), c.type) << c.text;
        int n = 42;
        readValue(got, n);
        EXPECT_EQ(n, 42) << c.text;
    }
    DataValue*& null = DataNullSlot();
    EXPECT_EQ(&memberOf(memberOf(null, "a"), "b"), &DataNullSlot());
    EXPECT_EQ(null->type(), DATA_NULL);
    // An empty array is empty, so it becomes an object like an empty scalar does.
    DataHolder arr = ParseDataText("[]");
    memberOf(arr.slot(), "k");
    EXPECT_EQ(arr->type(), DATA_OBJECT);
}

TEST(DataValues, MissesReturnTheNullSlotOrTheEmptyText) {
    DataHolder arr = ParseDataText("[a,b,c]");
    EXPECT_EQ(&arr->at(5), &DataNullSlot());
    EXPECT_EQ(&arr->at(static_cast<std::uint32_t>(-1)), &DataNullSlot());
    EXPECT_EQ(arr->at(2)->text(), "c");
    const DataValue* carr = arr.get();
    EXPECT_EQ(carr->at(1)->text(), "b");
    EXPECT_EQ(&carr->at(3), &DataNullSlot());
    EXPECT_EQ(&arr->find("a"), &DataNullSlot());
    EXPECT_EQ(&arr->keyAt(0), &DataEmptyText());

    DataHolder obj = ParseDataText("{x=1,y=2,z=3}");
    EXPECT_EQ(obj->keyAt(2), "z");
    EXPECT_EQ(&obj->keyAt(3), &DataEmptyText());
    EXPECT_EQ(&obj->find("w"), &DataNullSlot());
    EXPECT_EQ(obj->size(), 3u);  // find never inserts
    EXPECT_EQ(&obj->at(0), &DataNullSlot());
    EXPECT_EQ(&obj->text(), &DataEmptyText());

    DataHolder scalar = ParseDataText("word");
    EXPECT_EQ(&scalar->append(), &DataNullSlot());
    EXPECT_EQ(&scalar->member("k"), &DataNullSlot());
    EXPECT_EQ(scalar->size(), 0u);
}

TEST(DataValues, MemberInsertsOnceAndKeysComeInByteOrder) {
    DataHolder obj = ParseDataText("{b=1,a=2,\xE3=3,B=4}");
    DataValue*& first = obj->member("new");
    DataValue*& again = obj->member("new");
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(obj->size(), 5u);
    // Byte order: upper case before lower, bytes from 0x80 after everything ASCII.
    const char* expected[] = {"B", "a", "b", "new", "\xE3"};
    for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(obj->keyAt(i), expected[i]) << i;
}

TEST(DataValues, TheNullSlotCannotBePoisoned) {
    DataValue* mine = new DataScalar("x");
    DataNullSlot() = mine;  // a careless caller writes into a failed lookup
    DataHolder obj = ParseDataText("{}");
    EXPECT_EQ(obj->find("k")->type(), DATA_NULL);
    delete mine;

    std::istringstream in("{a=1}");
    parseValue(in, DataNullSlot());
    EXPECT_EQ(DataNullSlot()->type(), DATA_NULL);
    DataNullSlot()->setText("t");
    EXPECT_TRUE(DataNullSlot()->empty());

    // The shared null may be cloned and deleted like any owned value without harm.
    DataValue* copy = DataNullSlot()->clone();
    EXPECT_EQ(copy, DataNullSlot());
    delete copy;
    delete DataNullSlot();
    EXPECT_EQ(obj->find("k")->type(), DATA_NULL);
}

struct NumberCase {
    const char* text;
    int asInt;      // readValue into an int preset to -1
    float asFloat;  // readValue into a float preset to -1
};

TEST(DataValues, ReadValueExtractsALeadingNumberOrLeavesTheDestination) {
    const NumberCase cases[] = {
        {"7", 7, 7.0f},
        {"7x", 7, 7.0f},
        {"x7", -1, -1.0f},
        {"", -1, -1.0f},
        {"-12", -12, -12.0f},
        {"+4", 4, 4.0f},
        {"3.75", 3, 3.75f},
        {"-2.5e2", -2, -250.0f},
        {".5", -1, 0.5f},
        {"0x10", 0, 0.0f},
        {"1,5", 1, 1.0f},
        {"99999999999", -1, 99999999999.0f},
        {"-99999999999", -1, -99999999999.0f},
        {"1e999", 1, -1.0f},
        // An exponent cut short: the number ends before the "e".
        {"1e", 1, 1.0f},
        {"2.5e+", 2, 2.5f},
        {"3e-x", 3, 3.0f},
        {"-4.5E", -4, -4.5f},
        {" 6ex", 6, 6.0f},
        {"7.e-", 7, 7.0f},
        {"1e+2", 1, 100.0f},
        {"e5", -1, -1.0f},
        {".e", -1, -1.0f},
        {"-e1", -1, -1.0f},
        {"nan", -1, -1.0f},
        {"inf", -1, -1.0f},
        {"-", -1, -1.0f},
    };
    for (const NumberCase& c : cases) {
        DataHolder v(new DataScalar(c.text));
        int i = -1;
        float f = -1.0f;
        readValue(v.get(), i);
        readValue(v.get(), f);
        EXPECT_EQ(i, c.asInt) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(f, c.asFloat) << '"' << c.text << '"';
    }
    // Containers and the null have no text, so they never change the destination.
    for (const char* text : {"{a=1}", "[1]"}) {
        DataHolder v = ParseDataText(text);
        int i = 5;
        readValue(v.get(), i);
        EXPECT_EQ(i, 5) << text;
    }
}

TEST(DataValues, ReadValueOrFallsBackOnEmptyOrUnreadable) {
    struct Case {
        const char* text;
        float floatFallback;
        int intFallback;
        int fromFloatFallback;  // (float fallback, int dest)
        int fromIntFallback;    // (int fallback, int dest)
        float floatFromFloat;   // (float fallback, float dest)
        float floatFromInt;     // (int fallback, float dest)
    } cases[] = {
        {"", 2.5f, 9, 2, 9, 2.5f, 9.0f},
        {"x7", 2.5f, 9, 2, 9, 2.5f, 9.0f},
        {"7x", 2.5f, 9, 7, 7, 7.0f, 7.0f},
        {"-1.5", -2.75f, -9, -1, -1, -1.5f, -1.5f},
        {"", -2.75f, -9, -2, -9, -2.75f, -9.0f},  // float fallback truncates toward zero
        {"99999999999", 0.5f, 3, 0, 3, 99999999999.0f, 99999999999.0f},
        {"", 16777217.0f, 16777217, 16777216, 16777217, 16777216.0f, 16777216.0f},
    };
    for (const auto& c : cases) {
        DataHolder v(new DataScalar(c.text));
        int i = 123;
        float f = 123.0f;
        readValueOr(c.floatFallback, i, v.get());
        EXPECT_EQ(i, c.fromFloatFallback) << '"' << c.text << '"';
        i = 123;
        readValueOr(c.intFallback, i, v.get());
        EXPECT_EQ(i, c.fromIntFallback) << '"' << c.text << '"';
        readValueOr(c.floatFallback, f, v.get());
        EXPECT_FLOAT_EQ(f, c.floatFromFloat) << '"' << c.text << '"';
        f = 123.0f;
        readValueOr(c.intFallback, f, v.get());
        EXPECT_FLOAT_EQ(f, c.floatFromInt) << '"' << c.text << '"';
    }
    // Objects, arrays and the null read as empty, and a fallback too big for an int
    // saturates rather than being undefined.
    DataHolder obj = ParseDataText("{a=1}");
    int i = 0;
    readValueOr(4, i, obj.get());
    EXPECT_EQ(i, 4);
    readValueOr(1e20f, i, DataNullSlot());
    EXPECT_EQ(i, INT_MAX);
    readValueOr(-1e20f, i, DataNullSlot());
    EXPECT_EQ(i, INT_MIN);
}

// A global locale whose decimal point is a comma, as a Japanese or European set-up
// might install; data files always use the full stop.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(DataValues, NumbersIgnoreTheGlobalLocale) {
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    DataHolder v(new DataScalar("1.5"));
    float f = 0;
    readValue(v.get(), f);
    int i = 0;
    DataHolder big(new DataScalar("1.234"));
    readValue(big.get(), i);
    std::locale::global(old);
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_EQ(i, 1);
}

TEST(DataValues, CopyTextTakesScalarTextAndNothingElse) {
    DataHolder obj = ParseDataText("{name=\"\x83\x4c\x83\x83 t\",list=[1]}");
    std::string s = "old";
    copyText(obj->find("name"), s);
    EXPECT_EQ(s, "\x83\x4c\x83\x83 t");
    copyText(obj->find("list"), s);
    EXPECT_EQ(s, "");
    s = "old";
    copyText(obj->find("none"), s);
    EXPECT_EQ(s, "");
}

TEST(DataValues, ClonesAreDeepAndIndependent) {
    DataValue* src = ParseDataText("[{a=1,b=[x,y]},{c=\"q r\"},s]").release();
    const std::string before = Written(src);
    DataValue* copy = src->clone();
    delete src;
    EXPECT_EQ(Written(copy), before);
    copy->at(0)->find("b")->at(1)->setText("changed");
    DataHolder held(copy);
    DataHolder second = held;  // holder copies are deep too
    held->removeLast();
    EXPECT_EQ(Written(second.get()), "[{a=1,b=[x,changed,],},{c=\"q r\",},s,],");
    EXPECT_EQ(held->size(), 2u);
}

TEST(DataValues, HoldersOwnExactlyOneValue) {
    DataHolder fresh;
    EXPECT_EQ(fresh->type(), DATA_SCALAR);
    EXPECT_TRUE(fresh->empty());

    DataHolder a = ParseDataText("{k=v}");
    DataHolder b = std::move(a);
    EXPECT_EQ(a->type(), DATA_NULL);  // still safe to look into
    EXPECT_EQ(&a->find("k"), &DataNullSlot());
    EXPECT_EQ(b->find("k")->text(), "v");

    // Assigning a part of a tree over the whole tree keeps the part.
    DataHolder tree = ParseDataText("{inner={deep=[1,2]}}");
    DataHolder* inner = nullptr;
    for (auto& m : static_cast<DataObject*>(tree.get())->members) inner = &m.second;
    tree = *inner;
    EXPECT_EQ(Written(tree.get()), "{deep=[1,2,],},");
    DataHolder tree2 = ParseDataText("{inner={deep=[1,2]}}");
    for (auto& m : static_cast<DataObject*>(tree2.get())->members) inner = &m.second;
    tree2 = std::move(*inner);
    EXPECT_EQ(Written(tree2.get()), "{deep=[1,2,],},");
}

TEST(DataValues, ARawRootThatWasNeverFilledReadsAsEmpty) {
    DataValue* unset = nullptr;
    int n = 3;
    readValue(unset, n);
    readValueOr(4, n, unset);
    EXPECT_EQ(n, 4);
    DataValue* root = nullptr;
    memberOf(root, "a")->setText("1");
    EXPECT_EQ(root->find("a")->text(), "1");
    std::istringstream in("[x]");
    parseValue(in, root);  // replaces the object
    EXPECT_EQ(root->at(0)->text(), "x");
    delete root;
    DataValue* parsed = nullptr;
    std::istringstream again("{b=2}");
    parseValue(again, parsed);
    EXPECT_EQ(parsed->find("b")->text(), "2");
    delete parsed;
}

TEST(DataValues, ArraysGrowAndShrink) {
    DataHolder arr(new DataArray);
    arr->resize(3);
    EXPECT_EQ(arr->size(), 3u);
    arr->at(0)->setText("a");
    EXPECT_TRUE(arr->at(1)->empty());  // each new element is its own scalar
    DataValue*& last = arr->append();
    last->setText("d");
    EXPECT_EQ(Written(arr.get()), "[a,,,d,],");
    arr->resize(1);
    EXPECT_EQ(Written(arr.get()), "[a,],");
    arr->removeLast();
    arr->removeLast();
    EXPECT_TRUE(arr->empty());
    arr->append();
    arr->clear();
    EXPECT_EQ(arr->size(), 0u);

    DataHolder obj = ParseDataText("{a=1,b=[2]}");
    obj->clear();
    EXPECT_TRUE(obj->empty());
    DataHolder s(new DataScalar("t"));
    s->clear();
    EXPECT_TRUE(s->empty());
}

}  // namespace
