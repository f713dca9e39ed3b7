// profile.cpp -- parses floor-and-ceiling tables and paints them as area bitmaps.
#include "tools/contentc/profile.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// One table line: a column x, which may be fractional, with the ceiling and floor rows that are
// interpolated between keys.
struct Key {
    double x, ceiling, floor;
};

constexpr int kMinWidth = 11;  // the exit glow reaches 11 columns back from the end
constexpr int kMaxWidth = 4096;
constexpr int kMaxHeight = 1024;

// A hand-drawn waver: two slow sines, so walls are never ruler-straight but
// stay the same on every build.
double Waver(double x, double phase) {
    // The two sines have amplitudes 1 and 0.6, so dividing by 1.6 keeps the result within [-1, 1].
    // A wobble of A therefore moves a row by at most A before rounding.
    return (std::sin(x * 0.29 + phase) + 0.6 * std::sin(x * 0.83 + 2.1 * phase)) / 1.6;
}

// Everything from '#' on is a comment. A line that is only a comment or blank comes back empty and
// is skipped.
std::string Strip(const std::string& line) {
    std::string s = line.substr(0, line.find('#'));
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

bool ParseProfile(const std::string& text, AreaProfile& profile, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double wobble = 0;
    std::vector<Key> keys;
    // Resetting the profile makes height 0 mean that no height line was seen, which is checked
    // after the loop.
    profile = {};
    auto fail = [&](const std::string& what) {
        // Faults of the whole table (width, missing lines) have no line of their own.
        error = lineNo ? "line " + std::to_string(lineNo) + ": " + what : what;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Strip(raw);
        if (line.empty()) continue;
        std::istringstream words(line);
        // The classic locale makes "2.5" parse with a '.' whatever the user's locale is.
        words.imbue(std::locale::classic());
        std::string first;
        words >> first;
        // A repeated height or wobble line simply overwrites the earlier value.
        if (first == "height") {
            if (!(words >> profile.height) || profile.height < 3 || profile.height > kMaxHeight)
                return fail("height must be a whole number from 3 to " + std::to_string(kMaxHeight));
        } else if (first == "wobble") {
            if (!(words >> wobble) || wobble < 0 || wobble > 8) return fail("wobble must be a number from 0 to 8");
        } else {
            Key key{};
            // The line is reread from its start because the first word has already been taken from
            // words.
            std::istringstream nums(line);
            nums.imbue(std::locale::classic());
            if (!(nums >> key.x >> key.ceiling >> key.floor))
                return fail("expected 'height N', 'wobble A' or 'x ceiling floor'");
            std::string rest;
            if (nums >> rest) return fail("unexpected '" + rest + "'");
            // Strictly growing x keeps b.x - a.x positive below, so the interpolation never
            // divides by zero.
            if (!keys.empty() && key.x <= keys.back().x) return fail("x must grow from line to line");
            if (key.x < 0) return fail("x must not be negative");
            if (key.ceiling + 1 > key.floor) return fail("the floor must lie at least one row below the ceiling");
            keys.push_back(key);
        }
    }
    // With lineNo at 0, fail reports these whole-table faults without a "line N:" prefix.
    lineNo = 0;
    if (profile.height == 0) return fail("no 'height' line");
    if (keys.size() < 2) return fail("at least two 'x ceiling floor' lines are needed");
    if (keys.front().x != 0) return fail("the first x must be 0");
    const double lastX = keys.back().x;
    if (lastX != std::floor(lastX)) return fail("the last x must be a whole column");
    // For example, a last x of 40 gives 41 columns, 0 through 40.
    const int width = static_cast<int>(lastX) + 1;
    if (width < kMinWidth || width > kMaxWidth)
        return fail("the width (last x + 1) must be from " + std::to_string(kMinWidth) + " to " +
                    std::to_string(kMaxWidth));

    profile.ceiling.resize(width);
    profile.floor.resize(width);
    size_t k = 0;
    for (int c = 0; c < width; ++c) {
        while (k + 2 < keys.size() && keys[k + 1].x <= c) ++k;
        const Key& a = keys[k];
        const Key& b = keys[k + 1];
        const double t = std::clamp((c - a.x) / (b.x - a.x), 0.0, 1.0);
        // Different phases, 0.7 and 2.3, let the ceiling and the floor waver apart. For example,
        // keys at x 0 and 10 with ceilings 2 and 4 give column 5 a ceiling of 3 plus the waver.
        double ceil = a.ceiling + (b.ceiling - a.ceiling) * t + wobble * Waver(c, 0.7);
        double flo = a.floor + (b.floor - a.floor) * t + wobble * Waver(c, 2.3);
        int ci = static_cast<int>(std::lround(ceil));
        int fi = static_cast<int>(std::lround(flo));
        ci = std::clamp(ci, 0, profile.height - 1);
        fi = std::clamp(fi, 0, profile.height - 1);
        // Keeps at least two open rows. The ceiling stays where it is and the floor goes one below
        // it, except at the bottom row, where the pair becomes rows height-2 and height-1.
        if (fi <= ci) {  // the waver may never close a passage the table keeps open
            fi = std::min(ci + 1, profile.height - 1);
            ci = fi - 1;
        }
        profile.ceiling[c] = ci;
        profile.floor[c] = fi;
    }
    return true;
}

std::vector<uint8_t> WriteAreaBmp(const AreaProfile& profile) {
    const int w = static_cast<int>(profile.floor.size());
    const int h = profile.height;
    // Each BMP row is padded to a multiple of 4 bytes. For example, 11 columns take 33 bytes,
    // stored in 36.
    const int stride = (w * 3 + 3) & ~3;
    const uint32_t pixelBytes = static_cast<uint32_t>(stride) * h;
    // 54 bytes are the 14-byte file header plus the 40-byte info header. Fields left at zero give
    // no compression and no palette counts.
    std::vector<uint8_t> out(54 + pixelBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        out[at] = v & 0xFF;
        out[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));  // positive: rows stored bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(34, pixelBytes);
    put32(38, 2835);  // 72 dpi, for image viewers
    put32(42, 2835);
    for (int row = 0; row < h; ++row) {
        // Profile row 0 is the top, which in a bottom-up file is the last stored line.
        uint8_t* line = out.data() + 54 + static_cast<size_t>(h - 1 - row) * stride;
        for (int c = 0; c < w; ++c) {
            const bool open = row >= profile.ceiling[c] && row <= profile.floor[c];
            // B, G, R. Open: warm cream with blue 0xE1 (odd). Rock: umber with
            // blue 0x28 (even), a touch darker the deeper it lies in the rock.
            uint8_t* px = line + c * 3;
            if (open) {
                px[0] = 0xE1;
                px[1] = 0xF0;
                px[2] = 0xFA;
            } else {
                // Depth counts rows into the rock from the nearest open row. Rock 3 or more rows
                // deep is darkened by 12.
                const int depth = row < profile.ceiling[c] ? profile.ceiling[c] - row : row - profile.floor[c];
                const int shade = depth < 3 ? 0 : 12;
                // Clearing the low bit keeps the blue byte even: 0x28 - 12 = 0x1C. Shaded rock
                // therefore never reads as open.
                px[0] = static_cast<uint8_t>(0x28 - (shade & ~1));
                px[1] = static_cast<uint8_t>(0x44 - shade);
                px[2] = static_cast<uint8_t>(0x6E - shade);
            }
        }
    }
    return out;
}
