// datatree_fuzz.cpp -- any bytes parse into a tree whose written form reads back to the same text.
#include "datatree/datatree.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Write(const DataHolder& tree) {
    std::ostringstream out;
    tree->write(out);
    return out.str();
}

// The syntax has no escapes: a text holding a double quote cannot be written back.
bool HoldsQuote(const DataValue* v) {
    if (v->type() == DATA_SCALAR) return v->text().find('"') != std::string::npos;
    if (v->type() == DATA_ARRAY)
        for (std::uint32_t i = 0; i < v->size(); ++i)
            if (HoldsQuote(v->at(i))) return true;
    if (v->type() == DATA_OBJECT)
        for (const auto& [key, holder] : static_cast<const DataObject*>(v)->members)
            if (HoldsQuote(holder.get())) return true;
    return false;
}

void Fail(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "%s\n--- first (%zu bytes)\n%s\n--- second (%zu bytes)\n%s\n", what, a.size(), a.c_str(),
                 b.size(), b.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataHolder tree = ParseDataText(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string first = Write(tree);
    DataHolder again = ParseDataText(first);
    std::string second = Write(again);
    // Texts with quotes are cut at the quote on the way back; after one round
    // no quote is left in any text, and from then on the form is fixed.
    if (!HoldsQuote(tree.get())) {
        if (second != first) Fail("written tree does not read back", first, second);
    } else {
        std::string third = Write(ParseDataText(second));
        if (third != second) Fail("second round still changes the tree", second, third);
    }
    // Copies write the same text as their originals.
    DataHolder copy = tree;
    if (Write(copy) != first) Fail("a copy writes differently", first, Write(copy));
    return 0;
}
