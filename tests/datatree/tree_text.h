// tree_text.h -- small helpers shared by the data tree tests.
#pragma once
#include <sstream>
#include <string>

#include "datatree/datatree.h"

// The tree as the writer puts it: a compact picture of its whole shape.
inline std::string Written(const DataValue* v) {
    std::ostringstream out;
    v->write(out);
    return out.str();
}

inline std::string Reparsed(std::string_view text) { return Written(ParseDataText(text).get()); }
