// build_test.cpp -- the data directory is built from content/ and rebuilding gives the same bytes.
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One built file, the source it comes from and the command that makes it.
struct Product {
    // Path below data/ that the test compares; the same relative path is also written under the
    // temporary directory, so both builds can be read side by side by one name.
    std::string out;  // relative to data/
    // Argument vector for RunCommand: element 0 is the program, found on PATH by posix_spawnp, and
    // each later element is one argument; the output path inside it points under the dir given to
    // Products.
    std::vector<std::string> command;
};

// The same recipes as content/CMakeLists.txt, writing under dir.
std::vector<Product> Products(const std::string& dir) {
    // Builds one Product per generated file in the sorted order FilesBelow returns. The temporary
    // dir appears only in the commands' output paths, so each out name can still be looked up
    // under DataDir().
    std::vector<Product> products;
    const std::string src = ContentDir();
    for (const std::string& rel : FilesBelow(src + "/pictures"))
        if (fs::path(rel).extension() == ".svg") {
            // Only the stem is kept, so the picture lands flat under data/ whatever subfolder its
            // SVG sits in, e.g. pictures/ui/cat.svg gives cat.png.
            const std::string out = fs::path(rel).stem().string() + ".png";
            products.push_back(
                {out, {"rsvg-convert", "--format=png", "--output=" + dir + "/" + out, src + "/pictures/" + rel}});
            const std::string doubled = fs::path(rel).stem().string() + "@2x.png";
            products.push_back({doubled,
                                {"rsvg-convert", "--format=png", "--zoom=2", "--output=" + dir + "/" + doubled,
                                 src + "/pictures/" + rel}});
        }
    for (const std::string& rel : FilesBelow(src + "/sounds"))
        if (fs::path(rel).extension() == ".sh") {
            // A sound recipe is a shell script called with its output path as the last argument;
            // sounds/bell.sh writes ms/bell.wav.
            const std::string out = "ms/" + fs::path(rel).stem().string() + ".wav";
            products.push_back({out, {"sh", src + "/sounds/" + rel, dir + "/" + out}});
        }
    for (const std::string& rel : FilesBelow(src + "/music"))
        if (fs::path(rel).extension() == ".abc") {
            const std::string out = "ms/" + fs::path(rel).stem().string() + ".mid";
            // Built with -silent; MusicBarsAndVoicesLineUp runs abc2midi without it to read the
            // warnings.
            products.push_back({out, {"abc2midi", src + "/music/" + rel, "-silent", "-o", dir + "/" + out}});
        }
    for (const std::string& rel : FilesBelow(src + "/levels")) {
        const fs::path p(rel);
        const bool profile = p.extension() == ".profile";
        // A .profile becomes a .bmp beside it through contentc's bitmap mode, e.g. 3/2.profile
        // gives levels/3/2.bmp. Every other file under levels keeps its own name and goes through
        // tree mode.
        const std::string out = "levels/" + (profile ? (p.parent_path() / (p.stem().string() + ".bmp")).string() : rel);
        products.push_back(
            {out, {ContentcPath(), profile ? "bitmap" : "tree", src + "/levels/" + rel, dir + "/" + out}});
    }
    for (const std::string& rel : FilesBelow(src + "/lang"))
        products.push_back({"lang/" + rel, {ContentcPath(), "text", src + "/lang/" + rel, dir + "/lang/" + rel}});
    return products;
}

}  // namespace

// Runs every recipe again into a fresh directory and demands the same bytes as the files already
// built into DataDir(), so any tool whose output changes from run to run fails here.
TEST(ContentBuild, EverySourceRebuildsToTheSameBytes) {
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::vector<Product> products = Products(dir);
    // A floor on the recipe count, so an empty or misplaced content directory cannot pass with
    // nothing compared.
    ASSERT_GT(products.size(), 40u);
    for (const Product& p : products) {
        // Out paths carry subfolders such as ms/ and levels/N/, which are created before the
        // command writes into them.
        fs::create_directories(fs::path(dir + "/" + p.out).parent_path());
        const CommandResult r = RunCommand(p.command);
        // ASSERT ends the test at the first failing recipe, with the tool's joined stdout and
        // stderr in the message.
        ASSERT_EQ(r.status, 0) << p.out << ": " << r.output;
        std::string built, again;
        ASSERT_TRUE(ReadBytes(DataDir() + "/" + p.out, built)) << p.out << " is not in the built data";
        ASSERT_TRUE(ReadBytes(dir + "/" + p.out, again)) << p.out;
        // Two empty files would still compare equal, so emptiness is checked on its own.
        EXPECT_FALSE(again.empty()) << p.out;
        EXPECT_TRUE(built == again) << p.out << " differs between two builds";
    }
    RemoveTree(dir);
}

// Big screens load NAME@2x.png: every picture, the puppets' parts too, has one
// of exactly twice its sides, so still powers of two.
TEST(ContentBuild, EveryPictureHasOneOfTwiceItsSize) {
    // Reads width and height from a PNG's IHDR chunk, stored big-endian at byte offsets 16 and 20,
    // after the 8-byte signature and the chunk's length and type. A file that cannot be read, is
    // shorter than 24 bytes or lacks PNG at offset 1 gives (0, 0).
    auto sides = [](const std::string& path) {
        std::string b;
        if (!ReadBytes(path, b) || b.size() < 24 || b.compare(1, 3, "PNG") != 0) return std::pair{0, 0};
        auto be = [&](size_t i) {
            return int(uint8_t(b[i])) << 24 | int(uint8_t(b[i + 1])) << 16 | int(uint8_t(b[i + 2])) << 8 |
                   int(uint8_t(b[i + 3]));
        };
        return std::pair{be(16), be(20)};
    };
    int pictures = 0;
    for (const std::string& rel : FilesBelow(DataDir())) {
        const fs::path p(rel);
        // Only base pictures drive the loop; each @2x file is reached through its base name.
        if (p.extension() != ".png" || p.stem().string().ends_with("@2x")) continue;
        ++pictures;
        const auto [w, h] = sides(DataDir() + "/" + rel);
        // A missing @2x reads as (0, 0), which fails the doubling checks for any base with a
        // positive width; a 64 x 32 base needs exactly 128 x 64.
        const auto [w2, h2] = sides(DataDir() + "/" + (p.parent_path() / (p.stem().string() + "@2x.png")).string());
        EXPECT_GT(w, 0) << rel;
        EXPECT_EQ(w2, 2 * w) << rel;
        EXPECT_EQ(h2, 2 * h) << rel;
    }
    EXPECT_GT(pictures, 60) << "the puppets' parts are pictures too";
}

TEST(ContentBuild, FontAndCreditsAreCopiedIn) {
    std::string font, credits;
    ASSERT_TRUE(ReadBytes(DataDir() + "/mt_tare_small.ttf", font));
    EXPECT_GT(font.size(), 100000u);
    EXPECT_EQ(font.compare(0, 4, std::string("\0\1\0\0", 4)), 0) << "not a TrueType file";
    ASSERT_TRUE(ReadBytes(DataDir() + "/CREDITS.md", credits));
    EXPECT_NE(credits.find("Apache License, Version 2.0"), std::string::npos);
}

// abc2midi only warns about a bar of the wrong length or voices that end
// apart; either breaks the seamless loop of the music, so it counts as a fault.
TEST(ContentBuild, MusicBarsAndVoicesLineUp) {
    // One scratch out.mid, overwritten for each tune; only abc2midi's messages matter here.
    const std::string dir = MakeTempDir();
    for (const std::string& rel : FilesBelow(ContentDir() + "/music")) {
        if (fs::path(rel).extension() != ".abc") continue;
        const CommandResult r = RunCommand({"abc2midi", ContentDir() + "/music/" + rel, "-o", dir + "/out.mid"});
        EXPECT_EQ(r.status, 0) << rel;
        // abc2midi can exit 0 while warning, so its joined output is searched as text as well.
        EXPECT_EQ(r.output.find("Warning"), std::string::npos) << rel << ":\n" << r.output;
        EXPECT_EQ(r.output.find("Error"), std::string::npos) << rel << ":\n" << r.output;
    }
    RemoveTree(dir);
}
