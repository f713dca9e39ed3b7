// built_test.cpp -- the puppets in the built data directory: the checker's verdict, the tables, and whether each pose holds.
#include "datatree/datatree.h"
#include "platform/files.h"
#include "puppet/puppet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One puppet type: dir is its folder under data\puppets, and each pose is loaded as NAME.pose. The
// first pose is the starting shape in the simulation tests.
struct Type {
    const char* dir;
    std::vector<const char*> poses;  // every pose the type's behaviour loads
};

// Thirteen types, each expected to have a 0.model in its folder.
const std::vector<Type> kTypes = {
    {"mask", {"normal", "w0", "w1"}},
    {"knight", {"normal", "n0", "a0", "a1", "a2", "a3"}},
    {"naganeko", {"normal", "at0", "at1", "at2", "at3"}},
    {"pot", {"normal"}},
    {"stump", {"normal", "a0", "a1"}},
    {"clay", {"normal", "a0", "a1", "a2"}},
    {"egg", {"0", "1", "2", "3", "4", "5", "6"}},
    {"hornetboss", {"0"}},
    {"imo", {"normal", "0"}},
    {"bubble", {"normal", "at0", "at1"}},
    {"hornet", {"normal", "n0"}},
    {"pinoko", {"normal"}},
    {"lastboss", {"normal", "a0"}},
};

// Game names are relative to the run directory.
class BuiltPuppets : public ::testing::Test {
protected:
    // Switches into the run directory so relative game names resolve. old_ is saved first, so
    // TearDown can go back even when the assert below fails.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::error_code ec;
        std::filesystem::current_path(ZUB_RUN_DIR, ec);
        ASSERT_FALSE(ec) << "no run directory " << ZUB_RUN_DIR;
    }
    void TearDown() override { std::filesystem::current_path(old_); }
    static std::string Name(const Type& t, const std::string& file) {
        // Backslash-separated, as the game names its data; NativePath turns such a name into a
        // path the file system can check.
        return std::string("data\\puppets\\") + t.dir + "\\" + file;
    }

private:
    std::filesystem::path old_;
};

TEST(BuiltPuppetsCheck, ContentcReportsNothing) {
    // The shell's 2>&1 folds contentc's stderr into the pipe. Any output that names a puppet file
    // fails the test, and so does a nonzero exit.
    const std::string command = std::string(ZUB_BIN_DIR) + "/contentc check " + ZUB_RUN_DIR + "/data 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // pclose gives the shell's wait status, which is 0 only for a normal exit with code 0.
    const int status = pclose(pipe);
    EXPECT_EQ(out.find("data\\puppets\\"), std::string::npos) << out;
    EXPECT_EQ(status, 0) << out;
}

TEST_F(BuiltPuppets, LoadCleanWithFullPosesAndBothKindsOfCircle) {
    for (const Type& t : kTypes) {
        SCOPED_TRACE(t.dir);
        Puppet p;
        loadModel(p, Name(t, "0.model"));
        ASSERT_FALSE(p.parts.empty());
        // validatePuppet returns an empty string when it has nothing to report, so any text it
        // returns fails the check and is printed.
        EXPECT_EQ(validatePuppet(p), "");
        // Something that strikes and something a shot can hurt; kind 1 hardens only while attacking.
        int soft = 0, hard = 0;
        for (const PuppetPart& part : p.parts) {
            EXPECT_FALSE(part.texturePath.empty());
            EXPECT_TRUE(std::filesystem::is_regular_file(NativePath(part.texturePath))) << part.texturePath;
            // Every bound circle is counted: kind 0 as soft and any other kind as hard, so a model
            // needs at least one of each.
            for (int k : part.boundKinds) (k == 0 ? soft : hard) += 1;
        }
        EXPECT_GT(soft, 0);
        EXPECT_GT(hard, 0);
        for (size_t i = 0; i < p.links.size(); ++i) {
            const JointLink& l = p.links[i];
            // Part indices are checked with ASSERT before they index p.parts in the joint checks
            // that follow.
            ASSERT_TRUE(l.partA >= 0 && l.partA < int(p.parts.size()) && l.partB >= 0 && l.partB < int(p.parts.size()))
                << "link " << i;
            EXPECT_LT(size_t(l.jointA), p.parts[l.partA].joints.size()) << "link " << i;
            EXPECT_LT(size_t(l.jointB), p.parts[l.partB].joints.size()) << "link " << i;
        }
        for (const char* pose : t.poses) {
            loadPose(p, Name(t, std::string(pose) + ".pose"));
            // A loaded pose holds 16 values per part, so a pose file that covers fewer parts shows
            // up here.
            EXPECT_EQ(p.pose.size(), 16 * p.parts.size()) << pose;
            EXPECT_EQ(validatePuppet(p), "") << pose;
        }
    }
}

TEST_F(BuiltPuppets, LastBossSummonsFromItsBelly) {
    Puppet p;
    loadModel(p, "data\\puppets\\lastboss\\0.model");
    ASSERT_GE(p.parts.size(), 15u);
    ASSERT_GE(p.parts[14].joints.size(), 1u);
    for (const char* pose : {"normal", "a0"}) {
        loadPose(p, std::string("data\\puppets\\lastboss\\") + pose + ".pose");
        p.flags |= Puppet::posed;
        // 300 steps let the figure settle before the summon point is measured.
        for (int i = 0; i < 300; ++i) stepPuppet(p);
        // Summons appear at this joint: in front of the belly, well below the crown and above the feet.
        const Vec2 c = puppetCenter(p);
        const VerletPoint& mouth = p.parts[14].joints[0];
        // Within one unit of the centre sideways, and between the centre and two units below it.
        EXPECT_NEAR(mouth.x, c.x, 1.0f) << pose;
        EXPECT_GT(mouth.y, c.y) << pose;  // y grows downward
        EXPECT_LT(mouth.y, c.y + 2.0f) << pose;
    }
}

// Each pose, held from a start in another pose, settles where it says: a pose
// whose distances fight the links or each other would leave the figure elsewhere.
TEST_F(BuiltPuppets, EveryPoseHoldsUnderTheSimulation) {
    for (const Type& t : kTypes) {
        for (const char* pose : t.poses) {
            SCOPED_TRACE(std::string(t.dir) + " " + pose);
            Puppet p;
            loadModel(p, Name(t, "0.model"));
            // The figure first settles for 200 steps in the type's first pose and then switches to
            // the pose under test, so each pose has to pull the figure over from another shape.
            // For the first pose, the two poses are the same.
            loadPose(p, Name(t, t.poses.front() + std::string(".pose")));
            p.flags |= Puppet::posed;
            for (int i = 0; i < 200; ++i) stepPuppet(p);
            loadPose(p, Name(t, std::string(pose) + ".pose"));
            for (int i = 0; i < 400; ++i) {
                stepPuppet(p);
                // Velocity is scaled by 0.9 on both axes each step, so the figure is measured at
                // rest rather than mid-swing.
                dampPuppet(p, Vec2{0.9f, 0.9f});
            }
            ASSERT_EQ(validatePuppet(p), "");
            const std::vector<float> held = measurePose(p);
            ASSERT_EQ(held.size(), p.pose.size());
            float worst = 0;
            // Worst absolute gap between the measured values and the pose's targets; for example,
            // targets 1.0 and 2.0 measured as 1.05 and 2.2 give 0.2, which fails.
            for (size_t i = 0; i < held.size(); ++i) worst = std::max(worst, std::fabs(held[i] - p.pose[i]));
            EXPECT_LT(worst, 0.1f);
            for (const JointLink& l : p.links) {
                const VerletPoint& a = p.parts[l.partA].joints[l.jointA];
                const VerletPoint& b = p.parts[l.partB].joints[l.jointB];
                // Every link must still hold its two joints at its length, within 0.1.
                EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), l.length, 0.1f);
            }
        }
    }
}

// The terrain meets only hit circles: a picture reaching far below the lowest
// circle sinks into the floor, and the pot's legs must reach its roof.
TEST_F(BuiltPuppets, PicturesRestOnTheirCircles) {
    for (const Type& t : kTypes) {
        SCOPED_TRACE(t.dir);
        Puppet p;
        loadModel(p, Name(t, "0.model"));
        loadPose(p, Name(t, t.poses.front() + std::string(".pose")));
        p.flags |= Puppet::posed;
        for (int i = 0; i < 300; ++i) stepPuppet(p);
        // Start values that any real corner or circle replaces on the first comparison.
        float pictureBottom = -1e9f, pictureTop = 1e9f, circleBottom = -1e9f, circleTop = 1e9f;
        for (PuppetPart& part : p.parts) {
            for (int i = 0; i < 8; ++i) placePicture(part);
            for (const PictureCorner& c : part.picture) {
                pictureBottom = std::max(pictureBottom, c.y);
                pictureTop = std::min(pictureTop, c.y);
            }
            for (size_t b = 0; b < part.boundPoints.size(); ++b) {
                // With y growing downward, a circle's lowest point is its centre y plus its
                // radius, and its highest point is its centre y minus its radius.
                circleBottom = std::max(circleBottom, part.boundPoints[b].y + part.boundRadii[b]);
                circleTop = std::min(circleTop, part.boundPoints[b].y - part.boundRadii[b]);
            }
        }
        // No picture may reach more than 0.2 below the lowest circle. Only the pot is also held at
        // the top.
        EXPECT_LT(pictureBottom - circleBottom, 0.2f);  // y grows downward
        if (std::string(t.dir) == "pot") {
            EXPECT_LT(circleTop - pictureTop, 0.2f);
        }
    }
}

}  // namespace
