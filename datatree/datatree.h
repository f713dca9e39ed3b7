// datatree.h -- the in-memory tree every text data file is read into, its parser and writer.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// Lookups never fail: what is missing comes back as the shared null value (through the
// null slot) or the shared empty text. A "slot" is a reference to an owning pointer,
// DataValue*&, so the parser and memberOf can replace the value it owns. An array
// element's slot is valid until that array grows or shrinks; an object member's slot
// until the object is cleared or destroyed. Callers delete only roots they made.

// Type codes returned by DataValue::type.
enum : int { DATA_NULL = 0, DATA_SCALAR = 1, DATA_ARRAY = 2, DATA_OBJECT = 3 };

// Containers nested deeper than this are not built: a '{' or '[' met with this many
// containers already open reads as an empty scalar, and its body up to the matching
// bracket is skipped. Walks of the tree (clone, write, delete) never recurse, so trees
// built in code may be deeper.
constexpr int kDataMaxDepth = 256;
// One parseValue call creates at most this many values; input beyond that point is
// ignored as if the file ended there, so a hostile file cannot multiply into gigabytes.
constexpr std::uint32_t kDataMaxValues = 1u << 20;

struct DataParser;  // parse state internal to parseValue

struct DataValue {
    DataValue() = default;
    DataValue(const DataValue&) = delete;
    DataValue& operator=(const DataValue&) = delete;
    virtual ~DataValue();
    // Deleting the shared null value does nothing; everything else is destroyed normally.
    void operator delete(DataValue* p, std::destroying_delete_t);

    virtual int type() const;                                     // DATA_NULL .. DATA_OBJECT
    virtual DataValue*& find(std::string_view key);               // member's slot or null slot; never inserts
    virtual DataValue*& member(std::string_view key);             // member's slot, inserting an empty scalar
    virtual DataValue* const& at(std::uint32_t index) const;      // element's slot or null slot
    virtual DataValue*& at(std::uint32_t index);                  // element's slot or null slot
    virtual const std::string& keyAt(std::uint32_t index) const;  // key in key order, or empty text
    virtual DataValue*& append();                                 // new last element (empty scalar)
    virtual void removeLast();                                    // drops the last element, if any
    virtual std::uint32_t size() const;                           // elements or members; 0 otherwise
    virtual void resize(std::uint32_t count);                     // arrays: grow with empty scalars or cut
    virtual void setText(std::string_view text);                  // scalars: replace the text
    virtual const std::string& text() const;                      // scalars: the text; else empty text
    virtual void clear();                                         // empties text, elements or members
    virtual bool empty() const;                                   // no text, elements or members
    virtual DataValue* clone() const;                             // deep copy; the shared null returns itself
    virtual std::ostream& write(std::ostream& out) const;         // the file syntax, with trailing ','
    virtual void parse(DataParser& p);                            // body after parseValue chose the kind
};

// Owns exactly one value. A default holder owns a new empty DataScalar; copies are deep;
// a moved-from holder owns the shared null value.
class DataHolder {
public:
    DataHolder();
    explicit DataHolder(DataValue* owned);  // takes ownership (nullptr means the shared null)
    DataHolder(const DataHolder& other);
    DataHolder(DataHolder&& other) noexcept;
    DataHolder& operator=(const DataHolder& other);
    DataHolder& operator=(DataHolder&& other) noexcept;
    ~DataHolder();
    DataValue*& slot() { return value_; }  // for memberOf, parseValue, readValue
    DataValue* get() const { return value_; }
    DataValue* operator->() const { return value_; }
    DataValue& operator*() const { return *value_; }
    DataValue* release();  // gives up ownership; the holder then owns the shared null

private:
    DataValue* value_;
};

struct DataScalar final : DataValue {
    DataScalar() = default;
    explicit DataScalar(std::string_view text) : text_(text) {}
    int type() const override;
    void setText(std::string_view text) override;
    const std::string& text() const override;
    void clear() override;
    bool empty() const override;
    DataValue* clone() const override;
    std::ostream& write(std::ostream& out) const override;
    void parse(DataParser& p) override;

private:
    std::string text_;
};

struct DataArray final : DataValue {
    DataArray() = default;
    ~DataArray() override;
    int type() const override;
    DataValue* const& at(std::uint32_t index) const override;
    DataValue*& at(std::uint32_t index) override;
    DataValue*& append() override;
    void removeLast() override;
    std::uint32_t size() const override;
    void resize(std::uint32_t count) override;
    void clear() override;
    bool empty() const override;
    DataValue* clone() const override;
    std::ostream& write(std::ostream& out) const override;
    void parse(DataParser& p) override;

    std::vector<DataHolder> items;
};

struct DataObject final : DataValue {
    DataObject() = default;
    ~DataObject() override;
    int type() const override;
    DataValue*& find(std::string_view key) override;
    DataValue*& member(std::string_view key) override;
    const std::string& keyAt(std::uint32_t index) const override;
    std::uint32_t size() const override;
    void clear() override;
    bool empty() const override;
    DataValue* clone() const override;
    std::ostream& write(std::ostream& out) const override;
    void parse(DataParser& p) override;

    std::map<std::string, DataHolder, std::less<>> members;  // byte-wise key order
};

// The slot that every failed lookup returns; it always holds the shared null value.
DataValue*& DataNullSlot();
// The shared empty text.
const std::string& DataEmptyText();

// Vivifying lookup: an empty non-null non-object becomes an empty object, then member(key).
DataValue*& memberOf(DataValue*& slot, std::string_view key);
// Extracts one number from the value's text ("C" locale); on failure dest is unchanged.
// The number ends at the first character that cannot continue it, so a float whose
// exponent is cut short reads as the number before it ("2.5e+" is 2.5).
void readValue(DataValue* const& slot, int& dest);
void readValue(DataValue* const& slot, float& dest);
// Empty value or unreadable number: dest becomes the fallback (float -> int truncates
// toward zero, saturating at the int range).
void readValueOr(float fallback, float& dest, DataValue* const& slot);
void readValueOr(float fallback, int& dest, DataValue* const& slot);
void readValueOr(int fallback, int& dest, DataValue* const& slot);
void readValueOr(int fallback, float& dest, DataValue* const& slot);
// dest = the value's text.
void copyText(DataValue* const& slot, std::string& dest);
// Reads one value and the separator after it into the slot, replacing what it held.
// A failed stream leaves the slot alone; the null slot is never parsed into.
std::istream& parseValue(std::istream& in, DataValue*& slot);
// Reads a whole data file by its game name ("data\levels\1\level"). A missing or
// unreadable file, or one over 16 MB, gives an empty scalar root, as an empty file does.
DataHolder ReadDataFile(std::string_view gameName);
// Parses a data tree from bytes in memory (what ReadDataFile does after reading).
DataHolder ParseDataText(std::string_view text);
