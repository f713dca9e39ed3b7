// view_test.cpp -- puppet-view run as a process: a screenshot of a posed puppet shows its pictures.
#include "puppet/fixture.h"

#include "gfx/image.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

struct Shot {
    DibImage image;
    bool read = false;
    // RGB of a pixel, or -1s outside the image.
    std::array<int, 3> at(int x, int y) const {
        if (!read || x < 0 || y < 0 || x >= image.w || y >= image.h) return {-1, -1, -1};
        const uint8_t* p = image.Row(y) + x * (image.bitCount / 8);
        return {p[0], p[1], p[2]};
    }
};

Shot readShot(const std::string& path) {
    Shot s;
    std::ifstream in(path, std::ios::binary);
    s.read = in && ReadPng(s.image, in) && s.image.bitCount >= 24;
    return s;
}

class PuppetView : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        writeFixturePuppet();
        // Both parts solid green, the second drawn over the first.
        std::vector<std::uint8_t> green;
        for (int i = 0; i < 16; ++i) green.insert(green.end(), {0, 255, 0, 255});
        ASSERT_TRUE(WritePng("data/puppets/t/a.png", green.data(), 4, 4, 4));
        ASSERT_TRUE(WritePng("data/puppets/t/sub/b.png", green.data(), 4, 4, 4));
        RunDir::write("data\\puppets\\t\\still.pose", "[]");
    }
    static int run(const std::string& args, bool quiet = false) {
        std::string cmd = std::string("'") + ZUB_BIN_DIR + "/puppet-view' " + args + " >>view.log 2>&1";
        int status = std::system(cmd.c_str());
        if (status != 0 && !quiet) {  // show what the tool said
            std::ifstream log("view.log");
            std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            std::printf("puppet-view %s exited with %d:\n%s", args.c_str(), status, text.c_str());
        }
        return status;
    }
    RunDir dir_;
};

TEST_F(PuppetView, ScreenshotShowsThePuppetAtTheCentre) {
    // Backslash names as the game writes them, and slashes as a shell gives them.
    const char* models[] = {"'data\\puppets\\t\\0.model'", "data/puppets/t/0.model"};
    for (const char* model : models) {
        SCOPED_TRACE(model);
        std::remove("shot.png");
        ASSERT_EQ(run(std::string(model) + " data/puppets/t/still.pose --screenshot shot.png --ticks 20"), 0);
        Shot s = readShot("shot.png");
        ASSERT_TRUE(s.read);
        EXPECT_EQ(s.image.w, 640);
        EXPECT_EQ(s.image.h, 480);
        // The parts' pictures are 2 units square, 80 pixels at the game's 40 per unit.
        auto centre = s.at(320, 240);
        EXPECT_LT(centre[0], 40);
        EXPECT_GT(centre[1], 200);
        auto corner = s.at(5, 5);
        EXPECT_LT(corner[1], 100);
    }
}

TEST_F(PuppetView, MissingModelStillGivesAPicture) {
    ASSERT_EQ(run("data/puppets/none/0.model --screenshot empty.png --ticks 3"), 0);
    Shot s = readShot("empty.png");
    ASSERT_TRUE(s.read);
    EXPECT_EQ(s.at(320, 240), s.at(5, 5));
}

TEST_F(PuppetView, BadArgumentsAreRefused) {
    EXPECT_NE(run("", true), 0);
    EXPECT_NE(run("data/puppets/t/0.model --ticks", true), 0);
    EXPECT_NE(run("data/puppets/t/0.model --zoom -3 --screenshot x.png", true), 0);
    EXPECT_NE(run("data/puppets/t/0.model --bogus", true), 0);
}

}  // namespace
