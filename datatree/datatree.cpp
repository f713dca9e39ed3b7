// datatree.cpp -- data tree values, their lookups, number reading, deep copy and destruction.
#include "datatree/datatree.h"

#include <cmath>
#include <istream>
#include <limits>
#include <locale>
#include <streambuf>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

// Built in static storage and never destroyed, so trees that outlive it at exit (and
// lookups made from other destructors) still find it intact.
DataValue& SharedNull() {
    alignas(DataValue) static unsigned char storage[sizeof(DataValue)];
    static DataValue* value = new (storage) DataValue;
    return *value;
}

// A function-local static, so values looked at during static initialisation still see it.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// Takes the children out of a container so that it can be deleted without recursing.
void TakeChildren(DataValue* v, std::vector<DataValue*>& work) {
    if (v->type() == DATA_ARRAY) {
        auto* a = static_cast<DataArray*>(v);
        for (DataHolder& h : a->items) work.push_back(h.release());
        a->items.clear();
    } else if (v->type() == DATA_OBJECT) {
        auto* o = static_cast<DataObject*>(v);
        for (auto& m : o->members) work.push_back(m.second.release());
        o->members.clear();
    }
}

// Destroys every descendant from an explicit work list, so a tree of any depth is
// freed in constant stack.
void DestroyChildren(DataValue* container) {
    std::vector<DataValue*> work;
    TakeChildren(container, work);
    while (!work.empty()) {
        DataValue* v = work.back();
        work.pop_back();
        TakeChildren(v, work);
        delete v;
    }
}

bool IsContainer(const DataValue* v) { return v->type() == DATA_ARRAY || v->type() == DATA_OBJECT; }

// A copy without children: the text of a scalar, or an empty container of the same kind.
DataValue* ShallowCopy(const DataValue* v) {
    switch (v->type()) {
        case DATA_SCALAR:
            return new DataScalar(v->text());
        case DATA_ARRAY:
            return new DataArray;
        case DATA_OBJECT:
            return new DataObject;
        default:
            return &SharedNull();
    }
}

// Deep copy by an explicit work list of (source, copy) container pairs.
DataValue* CloneTree(const DataValue* root) {
    DataValue* top = ShallowCopy(root);
    std::vector<std::pair<const DataValue*, DataValue*>> work;
    if (IsContainer(root)) work.emplace_back(root, top);
    while (!work.empty()) {
        auto [src, dst] = work.back();
        work.pop_back();
        if (src->type() == DATA_ARRAY) {
            auto& from = static_cast<const DataArray*>(src)->items;
            auto& to = static_cast<DataArray*>(dst)->items;
            to.reserve(from.size());
            for (const DataHolder& h : from) {
                DataValue* c = ShallowCopy(h.get());
                to.emplace_back(c);
                if (IsContainer(c)) work.emplace_back(h.get(), c);
            }
        } else {
            auto& from = static_cast<const DataObject*>(src)->members;
            auto& to = static_cast<DataObject*>(dst)->members;
            for (const auto& [key, h] : from) {
                DataValue* c = ShallowCopy(h.get());
                to.emplace_hint(to.end(), key, DataHolder(c));
                if (IsContainer(c)) work.emplace_back(h.get(), c);
            }
        }
    }
    return top;
}

// A read-only stream buffer over bytes that live elsewhere.
struct ViewBuf : std::streambuf {
    void view(std::string_view s) {
        char* b = const_cast<char*>(s.data());
        setg(b, b, b + s.size());
    }
};

// One "C"-locale stream, reused: making and imbuing a stream per number costs more
// than the extraction itself.
struct NumberReader {
    ViewBuf buf;
    std::istream in{&buf};
    NumberReader() { in.imbue(std::locale::classic()); }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number part of a float text whose exponent is cut short ("1e", "2.5e+", "3e-x"),
// which the stream refuses whole although the number ends at the first character that
// cannot continue it; empty for every other text.
std::string_view BeforeCutShortExponent(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::string_view(" \t\n\v\f\r").find(text[i]) != std::string_view::npos) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (digits == 0 || i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return {};
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && IsDigit(text[e])) return {};  // a whole exponent: the failure was another
    return text.substr(0, i);
}

// Standard stream extraction in the "C" locale; false (and dest untouched) on failure.
template <class T>
bool Extract(std::string_view text, T& dest) {
    if (text.empty()) return false;
    thread_local NumberReader r;
    r.buf.view(text);
    r.in.clear();
    T v{};
    r.in >> v;
    if (r.in.fail()) {
        if constexpr (std::is_floating_point_v<T>) {
            const std::string_view number = BeforeCutShortExponent(text);
            if (!number.empty()) return Extract(number, dest);
        }
        return false;
    }
    dest = v;
    return true;
}

// Float to int as a cast would, but saturating instead of undefined out of range.
int FloatToInt(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

}  // namespace

DataValue*& DataNullSlot() {
    // Re-pointed on every use, so a caller who wrote into it cannot poison later lookups.
    static DataValue* slot;
    slot = &SharedNull();
    return slot;
}

const std::string& DataEmptyText() { return EmptyText(); }

// ---- DataValue: the shared null's behaviour, inherited where a class has nothing better.

DataValue::~DataValue() = default;

void DataValue::operator delete(DataValue* p, std::destroying_delete_t) {
    if (!p || p == &SharedNull()) return;  // the shared null outlives every tree that met it
    p->~DataValue();
    ::operator delete(p);
}

int DataValue::type() const { return DATA_NULL; }
DataValue*& DataValue::find(std::string_view) { return DataNullSlot(); }
DataValue*& DataValue::member(std::string_view) { return DataNullSlot(); }
DataValue* const& DataValue::at(std::uint32_t) const { return DataNullSlot(); }
DataValue*& DataValue::at(std::uint32_t) { return DataNullSlot(); }
const std::string& DataValue::keyAt(std::uint32_t) const { return EmptyText(); }
DataValue*& DataValue::append() { return DataNullSlot(); }
void DataValue::removeLast() {}
std::uint32_t DataValue::size() const { return 0; }
void DataValue::resize(std::uint32_t) {}
void DataValue::setText(std::string_view) {}
const std::string& DataValue::text() const { return EmptyText(); }
void DataValue::clear() {}
bool DataValue::empty() const { return true; }
DataValue* DataValue::clone() const { return &SharedNull(); }

// ---- DataHolder

DataHolder::DataHolder() : value_(new DataScalar) {}
DataHolder::DataHolder(DataValue* owned) : value_(owned ? owned : &SharedNull()) {}
DataHolder::DataHolder(const DataHolder& other) : value_(other.value_->clone()) {}
DataHolder::DataHolder(DataHolder&& other) noexcept : value_(other.value_) { other.value_ = &SharedNull(); }

DataHolder& DataHolder::operator=(const DataHolder& other) {
    if (this != &other) {
        DataValue* copy = other.value_->clone();  // before deleting: other may live inside us
        delete value_;
        value_ = copy;
    }
    return *this;
}

DataHolder& DataHolder::operator=(DataHolder&& other) noexcept {
    if (this != &other) {
        DataValue* taken = other.release();  // detached first: other may live inside us
        delete value_;
        value_ = taken;
    }
    return *this;
}

DataHolder::~DataHolder() { delete value_; }

DataValue* DataHolder::release() {
    DataValue* v = value_;
    value_ = &SharedNull();
    return v;
}

// ---- DataScalar

int DataScalar::type() const { return DATA_SCALAR; }
void DataScalar::setText(std::string_view text) { text_.assign(text); }
const std::string& DataScalar::text() const { return text_; }
void DataScalar::clear() { text_.clear(); }
bool DataScalar::empty() const { return text_.empty(); }
DataValue* DataScalar::clone() const { return new DataScalar(text_); }

// ---- DataArray

DataArray::~DataArray() { DestroyChildren(this); }
int DataArray::type() const { return DATA_ARRAY; }

DataValue* const& DataArray::at(std::uint32_t index) const {
    if (index < items.size()) return const_cast<DataHolder&>(items[index]).slot();
    return DataNullSlot();
}

DataValue*& DataArray::at(std::uint32_t index) {
    if (index < items.size()) return items[index].slot();
    return DataNullSlot();
}

DataValue*& DataArray::append() {
    items.emplace_back();
    return items.back().slot();
}

void DataArray::removeLast() {
    if (!items.empty()) items.pop_back();
}

std::uint32_t DataArray::size() const { return static_cast<std::uint32_t>(items.size()); }

void DataArray::resize(std::uint32_t count) {
    while (items.size() > count) items.pop_back();
    if (items.size() < count) {
        items.reserve(count);
        while (items.size() < count) items.emplace_back();
    }
}

void DataArray::clear() {
    DestroyChildren(this);
    std::vector<DataHolder>().swap(items);
}

bool DataArray::empty() const { return items.empty(); }
DataValue* DataArray::clone() const { return CloneTree(this); }

// ---- DataObject

DataObject::~DataObject() { DestroyChildren(this); }
int DataObject::type() const { return DATA_OBJECT; }

DataValue*& DataObject::find(std::string_view key) {
    auto it = members.find(key);
    return it == members.end() ? DataNullSlot() : it->second.slot();
}

DataValue*& DataObject::member(std::string_view key) {
    auto it = members.lower_bound(key);
    if (it == members.end() || it->first != key) it = members.emplace_hint(it, std::string(key), DataHolder());
    return it->second.slot();
}

const std::string& DataObject::keyAt(std::uint32_t index) const {
    if (index >= members.size()) return EmptyText();
    auto it = members.begin();
    for (std::uint32_t i = 0; i < index; ++i) ++it;
    return it->first;
}

std::uint32_t DataObject::size() const { return static_cast<std::uint32_t>(members.size()); }
void DataObject::clear() { DestroyChildren(this); }
bool DataObject::empty() const { return members.empty(); }
DataValue* DataObject::clone() const { return CloneTree(this); }

// ---- free helpers

// A caller's root pointer that was never filled reads like an empty value.
static const DataValue* Or(const DataValue* v) { return v ? v : &SharedNull(); }

DataValue*& memberOf(DataValue*& slot, std::string_view key) {
    DataValue* v = slot;
    if (!v || (v->type() != DATA_OBJECT && v->empty() && v->type() != DATA_NULL)) {
        delete v;
        slot = v = new DataObject;
    }
    return v->member(key);
}

void readValue(DataValue* const& slot, int& dest) { Extract(Or(slot)->text(), dest); }
void readValue(DataValue* const& slot, float& dest) { Extract(Or(slot)->text(), dest); }

void readValueOr(float fallback, float& dest, DataValue* const& slot) {
    if (!Extract(Or(slot)->text(), dest)) dest = fallback;
}
void readValueOr(float fallback, int& dest, DataValue* const& slot) {
    if (!Extract(Or(slot)->text(), dest)) dest = FloatToInt(fallback);
}
void readValueOr(int fallback, int& dest, DataValue* const& slot) {
    if (!Extract(Or(slot)->text(), dest)) dest = fallback;
}
void readValueOr(int fallback, float& dest, DataValue* const& slot) {
    if (!Extract(Or(slot)->text(), dest)) dest = static_cast<float>(fallback);
}

void copyText(DataValue* const& slot, std::string& dest) { dest = Or(slot)->text(); }
