// aim_test.cpp -- the pilot's aim checked against the game's own cannon and shots, in-process, on still targets.
#include "actors/actor.h"
#include "shell/input.h"
#include "stage/stage.h"
#include "tools/zubravel-sim/autopilot.h"
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

namespace {

// An enemy that stands still where it is put and counts the shots that reach it.
struct Target : Actor {
    int hits = 0;
    explicit Target(Vec2 at, float radius) {
        kind = SIDE_ENEMY;
        mask = 5;
        centerX = at.x;
        centerY = at.y;
        circles.push_back(HitCircle{at.x, at.y, radius, 0, 0, 0});
    }
    void takeHit(Vec2) override { ++hits; }
};

class AutopilotAim : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = getcwd(buf_, sizeof buf_) ? buf_ : ".";
        f_ = std::make_unique<FixtureLevel>();
        f_->write("level", "{ area = 1 }");
        f_->write("msg", "{}");
        // A tall, flat hall, so shots in every direction have room.
        f_->writeBitmap(1, std::vector<int>(120, 60), std::vector<int>(120, 4), 64);
        // An area left only once empty: every enemy in it is a target, however far.
        f_->write("1.area", "{ type = 1, posx = 60 }");
        ASSERT_EQ(chdir(f_->root().c_str()), 0);
    }
    void TearDown() override {
        ReleaseStage();
        if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    }
    // Runs the stage with the pilot at the mouse, as the simulator does.
    void Run(Autopilot& pilot, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            const AutopilotMouse m = AutopilotStep(pilot);
            PushMouseSample(m.x, m.y, m.buttons);
            UpdateStage();
        }
    }
    std::unique_ptr<FixtureLevel> f_;
    char buf_[4096];
    std::string old_;
};

// The cannons fire along the cursor's offset in window fractions, not in pixels, so
// an aim worked out in pixels would miss every target off the axes and diagonals.
TEST_F(AutopilotAim, ShotsReachAStillTargetInEveryDirection) {
    struct Case {
        const char* what;
        Vec2 offset;
    } cases[] = {
        {"ahead", {10, 0}},         {"behind", {-10, 0}},     {"above", {0, -12}},
        {"up ahead", {9, -6}},      {"up behind", {-5, -10}}, {"down ahead", {7, 3}},
        {"far, shallow", {14, -3}}, {"near", {3, -2}},        {"steep behind", {-2, -13}},
    };
    for (const Case& c : cases) {
        PushMouseSample(320, 240, 0);
        StartLevel(1);
        stage_active = true;
        ASSERT_NE(stage.player, nullptr);
        // Let the cat settle on the floor first; a still mouse fires nothing.
        for (int i = 0; i < 40; ++i) {
            PushMouseSample(320, 240, 0);
            UpdateStage();
        }
        const Vec2 cat{stage.player->centerX, stage.player->centerY};
        auto* target = new Target(cat + c.offset, 0.4f);
        PushActor(target);
        Autopilot pilot;
        Run(pilot, 80);
        EXPECT_GT(target->hits, 0) << c.what;
    }
}

TEST_F(AutopilotAim, TheNearestOfTwoTargetsIsShotFirst) {
    PushMouseSample(320, 240, 0);
    StartLevel(1);
    for (int i = 0; i < 40; ++i) {
        PushMouseSample(320, 240, 0);
        UpdateStage();
    }
    const Vec2 cat{stage.player->centerX, stage.player->centerY};
    auto* far = new Target(cat + Vec2{-12, -4}, 0.4f);
    auto* near = new Target(cat + Vec2{6, -5}, 0.4f);
    PushActor(far);
    PushActor(near);
    Autopilot pilot;
    for (int i = 0; i < 120 && near->hits == 0; ++i) Run(pilot, 1);
    EXPECT_GT(near->hits, 0);
    EXPECT_EQ(far->hits, 0);
}

}  // namespace
