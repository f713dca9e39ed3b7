// sim_support.h -- fixture levels on disk, running zubravel-sim on them and reading its JSON lines.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// A parsed JSON value; enough for the simulator's output.
struct Json {
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json>;
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> v;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(v); }
    double num() const;
    const std::string& str() const;
    const Array& arr() const;
    const Json& operator[](const std::string& key) const;  // throws when missing
    const Json& operator[](size_t i) const;
    bool has(const std::string& key) const;
};

// Parses one JSON text; throws std::runtime_error on malformed input.
Json ParseJson(const std::string& text);

// A level directory under a fresh temporary root: data/levels/<level>/...
class FixtureLevel {
public:
    explicit FixtureLevel(int level = 1);
    ~FixtureLevel();
    const std::string& root() const { return root_; }
    // Writes data/levels/<level>/<name> (bytes as given).
    void write(const std::string& name, const std::string& bytes) const;
    // Writes any file under the root, making its folders.
    void writeFile(const std::string& relative, const std::string& bytes) const;
    // Writes an area bitmap: open rows from ceiling[c] to floor[c] in each column.
    void writeBitmap(int area, const std::vector<int>& floor, const std::vector<int>& ceiling, int height) const;
    // A flat tunnel of `width` columns, open from row 10 to row 30 of 40.
    void writeFlatBitmap(int area, int width) const;
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

private:
    std::string root_;
    int level_;
};

// A fresh temporary root whose data/ is the built data (a link, read only), so that
// a run's log lands in a place of the test's own; removed with the object.
struct BuiltDataRoot {
    BuiltDataRoot();
    ~BuiltDataRoot();
    std::filesystem::path root;
};

struct SimRun {
    int status = -1;
    std::vector<std::string> lines;  // stdout, one entry per line
    std::string err;                 // stderr
    Json last() const;               // the last line, parsed
    std::vector<Json> all() const;
    // A command line refused as the simulator refuses a bad one: exit 2, the usage on
    // stderr, and not one line of output.
    bool RefusedAsUsage() const {
        return status == 2 && err.find("usage: zubravel-sim") != std::string::npos && lines.empty();
    }
};

// Runs the simulator with the given arguments (--root is not added).
SimRun RunSim(const std::vector<std::string>& args, const std::string& env = "");
// The simulator binary.
std::string SimBinary();
