// compiler_test.cpp -- the puppet compiler on small descriptions: measured links and poses, and refused descriptions.
#include "puppet/puppet.h"
#include "tools/contentc/puppet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class Workdir {
public:
    // mkdtemp replaces the six trailing X's in place, so the template must be a writable buffer
    // that ends in exactly those letters. EXPECT_NE only records a failure, so construction still
    // goes on.
    Workdir() {
        std::string tmpl = (fs::temp_directory_path() / "zub-puppets-XXXXXX").string();
        EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    ~Workdir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(dir_, ec);
    }
    // Writes the text byte for byte, replacing any earlier file of that name. It returns the full
    // path, so the result can go straight to CompilePuppet.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    fs::path dir_;
};

// A 2 x 1 picture centred on (0, 0) and a 1 x 1 one centred on (1.5, 0), in hundredths, y down.
void writePictures(const Workdir& w) {
    // 64 x 32 pixels over a 2 x 1 unit box gives 32 pixels per unit, the same scale as b's 32 x 32
    // pixels over 1 x 1.
    w.write("a.svg", "<svg width=\"64\" height=\"32\" viewBox=\"-100 -50 200 100\"></svg>");
    w.write("b.svg", "<svg width=\"32\" height=\"32\" viewBox=\"100 -50 100 100\"></svg>");
}

// Part b hangs from a joint at (1, 0) on a, its own joint 0.5 further right.
const char* kTwoParts =
    "# two parts\n"
    "{ parts = [ { name = a, at = [0, 0], joints = [ [1, 0] ], bound = [ [0, 0, 0.5, 0] ] },\n"
    "            { name = b, at = [1.5, 0], joints = [ [1.5, 0] ], bound = [ [1.5, 0.25, 0.4, 1] ] } ],\n"
    "  links = [ [a, 0, b, 0] ],\n"
    "  poses = { normal = {}, up = { b = 90 }, moved = { root = [0, 1, 0] } } }\n";

// Each corner is weighted 0.25, so this is the mean only when the body has four corners. For
// example, corners at (±1, ±0.5) give (0, 0).
Vec2 bodyCentre(const PuppetPart& part) {
    Vec2 c;
    for (const VerletPoint& k : part.body.corners) c = c + Vec2{k.x, k.y} * 0.25f;
    return c;
}

// Each pose is loaded into a fresh copy of the compiled puppet and stepped until it settles. Then
// both part centres are compared with where the description placed them.
TEST(PuppetCompiler, WritesPartsLinksAndPosesThatHoldWhereTheyWereDrawn) {
    Workdir w;
    writePictures(w);
    std::string error;
    // On failure CompilePuppet returns false and fills error, which the streamed message prints.
    ASSERT_TRUE(CompilePuppet(w.write("t.puppet", kTwoParts), w.path("out"), error)) << error;

    // Loaded by its game name from the output folder.
    std::string model = w.path("out/0.model");
    // Every '/' becomes a backslash, including those inside the temporary folder's own path.
    for (char& c : model)
        if (c == '/') c = '\\';
    Puppet p;
    loadModel(p, model);
    ASSERT_EQ(p.parts.size(), 2u);
    EXPECT_EQ(validatePuppet(p), "");
    ASSERT_EQ(p.links.size(), 1u);
    // a's joint is at (1, 0) and b's at (1.5, 0), so the length is |1.5 - 1| = 0.5.
    EXPECT_NEAR(p.links[0].length, 0.5f, 1e-5f);      // the joints' distance as drawn
    // In the bound entry [1.5, 0.25, 0.4, 1], the third number is read as the radius and the
    // fourth as the kind.
    EXPECT_FLOAT_EQ(p.parts[1].boundRadii[0], 0.4f);  // the description gives the radius the game uses
    EXPECT_EQ(p.parts[1].boundKinds[0], 1);
    // a spans x -1..1 and y -0.5..0.5, so with y down its top-left corner is (-1, -0.5).
    EXPECT_FLOAT_EQ(p.parts[0].picture[0].x, -1.0f);  // top-left corner, file y up, game y down
    EXPECT_FLOAT_EQ(p.parts[0].picture[0].y, -0.5f);
    EXPECT_NE(p.parts[1].texturePath.find("b.png"), std::string::npos);

    // Each pose, simulated, puts b's centre where the placement said (game y is down).
    struct Case {
        const char* pose;
        // The centres are measured relative to puppetCenter, not in absolute simulation space.
        Vec2 aCentre, bCentre;
    } cases[] = {
        {"normal", {0, 0}, {1.5f, 0}},
        {"up", {0, 0}, {1.0f, -0.5f}},  // turned a quarter counter-clockwise about (1, 0)
        {"moved", {0, -1}, {1.5f, -1}},
    };
    // For "up", b's centre lies 0.5 right of the joint at (1, 0). A quarter turn counter-clockwise
    // with y up takes it to (1, 0.5), which is (1, -0.5) with game y down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        // Copying keeps each case starting from the same loaded model rather than the previous
        // pose's end state.
        Puppet q = p;
        std::string pose = w.path(std::string("out/") + c.pose + ".pose");
        for (char& ch : pose)
            if (ch == '/') ch = '\\';
        loadPose(q, pose);
        // 32 numbers for two parts is 16 per part, matching the checker's report that three parts
        // need 48.
        ASSERT_EQ(q.pose.size(), 32u);
        q.flags |= Puppet::posed;
        // 400 steps, each followed by damping with factor 0.8, let the motion die down enough for
        // the 0.05 tolerance below.
        for (int i = 0; i < 400; ++i) {
            stepPuppet(q);
            dampPuppet(q, Vec2{0.8f, 0.8f});
        }
        // Subtracting the puppet's centre makes the check independent of where the whole puppet
        // drifts during simulation.
        const Vec2 frame = puppetCenter(q);
        const Vec2 a = bodyCentre(q.parts[0]) - frame, b = bodyCentre(q.parts[1]) - frame;
        EXPECT_NEAR(a.x, c.aCentre.x, 0.05f);
        EXPECT_NEAR(a.y, c.aCentre.y, 0.05f);
        EXPECT_NEAR(b.x, c.bCentre.x, 0.05f);
        EXPECT_NEAR(b.y, c.bCentre.y, 0.05f);
    }
}

TEST(PuppetCompiler, RefusesBrokenDescriptionsAndLeavesNoModel) {
    struct Case {
        const char* what;
        const char* source;
        const char* error;  // a piece of the message
    } cases[] = {
        {"unknown part in a link",
         "{ parts = [ { name = a, at = [0, 0], joints = [ [0, 0] ] } ], links = [ [a, 0, c, 0] ], poses = { n = {} } }",
         "unknown part"},
        {"joint out of range",
         "{ parts = [ { name = a, at = [0, 0], joints = [ [0, 0] ] }, { name = b, at = [1.5, 0], joints = [ [1, 0] ] } "
         "],"
         " links = [ [a, 3, b, 0] ], poses = { n = {} } }",
         "joint"},
        {"joint number far beyond an int",
         "{ parts = [ { name = a, at = [0, 0], joints = [ [0, 0] ] }, { name = b, at = [1.5, 0], joints = [ [1, 0] ] } "
         "],"
         " links = [ [a, 1e20, b, 0] ], poses = { n = {} } }",
         "whole number"},
        {"kind far beyond an int",
         "{ parts = [ { name = a, at = [0, 0], bound = [ [0, 0, 1, 3e9] ] } ], poses = { n = {} } }", "kind whole"},
        {"part reached by no link",
         "{ parts = [ { name = a, at = [0, 0] }, { name = b, at = [1.5, 0] } ], poses = { n = {} } }",
         "linked to nothing"},
        {"missing picture", "{ parts = [ { name = a, svg = nothere, at = [0, 0] } ], poses = { n = {} } }",
         "nothere.svg"},
        {"radius not positive",
         "{ parts = [ { name = a, at = [0, 0], bound = [ [0, 0, 0, 1] ] } ], poses = { n = {} } }", "radius"},
        {"pose names an unknown part", "{ parts = [ { name = a, at = [0, 0] } ], poses = { n = { z = 10 } } }",
         "unknown part"},
        {"part name reaching outside the folder",
         "{ parts = [ { name = \"../a\", svg = a, at = [0, 0] } ], poses = { n = {} } }", "letters"},
        {"pose name reaching outside the folder", "{ parts = [ { name = a, at = [0, 0] } ], poses = { ../../n = {} } }",
         "letters"},
        {"no poses", "{ parts = [ { name = a, at = [0, 0] } ] }", "poses"},
        {"not a tree", "{ parts = [ { name = a", "line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case means no output left by an earlier case can decide the final
        // existence check.
        Workdir w;
        writePictures(w);
        std::string error;
        EXPECT_FALSE(CompilePuppet(w.write("t.puppet", c.source), w.path("out"), error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Besides the message, a refused description must leave no model in the output folder.
        EXPECT_FALSE(fs::exists(w.path("out/0.model")));
    }
}

}  // namespace
