// stage_test.cpp -- the stage driven in-process where a test must reach into it: carried life, removal, clearing.
#include "stage/stage.h"
#include "actors/effects.h"
#include "actors/player.h"
#include "actors/puppet_enemy.h"
#include "shell/input.h"
#include "stage/message.h"
#include "support/support.h"
#include "world/terrain.h"
#include "zubravel-sim/sim_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = getcwd(buf_, sizeof buf_) ? buf_ : ".";
        f_ = std::make_unique<FixtureLevel>();
        f_->write("level", "{ area = 2 }");
        f_->write("msg", "{}");
        f_->writeFlatBitmap(1, 60);
        f_->writeFlatBitmap(2, 60);
        f_->write("2.area", "{ type = 2, posx = 10 }");
        ASSERT_EQ(chdir(f_->root().c_str()), 0);
    }
    void TearDown() override {
        ReleaseStage();
        if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    }
    void Start(const std::string& area1) {
        f_->write("1.area", area1);
        StartLevel(1);
        ASSERT_NE(stage.player, nullptr);
    }
    // Moves the cat onto the exit; the next tick's update sees it there.
    void ToTheExit() { stage.player->placeAt(Vec2{57, 20}); }
    // A tick with the left button up, and a click that completes in the second of two ticks.
    static void Idle() {
        PushMouseSample(320, 240, 0);
        UpdateStage();
    }
    static void Click() {
        PushMouseSample(320, 240, 1);
        UpdateStage();
        Idle();
    }
    // Ends play in the first area: life gone, or (one-area level) the cat on the exit.
    void EndPlay(bool lost, const std::string& msg, float scale) {
        for (int i = 0; i < 8; ++i) PushMouseSample(320, 240, 0);
        f_->write("msg", msg);
        if (!lost) f_->write("level", "{ area = 1 }");
        Start("{ type = 0, posx = 10, scale = " + std::to_string(scale) + " }");
        if (lost)
            stage.player->life = 0;
        else
            ToTheExit();
        Idle();
        ASSERT_EQ(stage.state, lost ? GameOver : Complete);
    }

    std::unique_ptr<FixtureLevel> f_;
    char buf_[4096];
    std::string old_;
};

TEST_F(StageTest, LifeIsCarriedIntoTheNextAreaAndNeverNegative) {
    struct Case {
        float life, carried;
        int state;
    } cases[] = {{0.4f, 0.4f, Playing}, {1.0f, 1.0f, Playing}, {-0.5f, 0.0f, GameOver}};
    for (const Case& c : cases) {
        Start("{ type = 0, posx = 10 }");
        stage.player->life = c.life;
        ToTheExit();
        UpdateStage();
        EXPECT_EQ(stage.area_index, 2);
        ASSERT_NE(stage.player, nullptr);
        EXPECT_FLOAT_EQ(stage.player->life, c.carried);
        // Carried life 0 is not above the threshold: the new area ends at once.
        EXPECT_EQ(stage.state, c.state);
        EXPECT_EQ(stage.actors.front().get(), stage.player);
    }
}

TEST_F(StageTest, ARemovedEnemyMakesRoomInTheSameTick) {
    Start(
        "{ type = 2, posx = 10, max_enemy = 2, enemies = [ { name = Mask, x = 20 }, "
        "{ name = Knight, x = 25 }, { name = Pot, x = 30 } ] }");
    UpdateStage();
    ASSERT_EQ(CountEnemies(), 2);
    EXPECT_EQ(stage.next_enemy, 2u);
    auto* first = dynamic_cast<PuppetEnemy*>(stage.actors[1].get());
    ASSERT_NE(first, nullptr);
    first->opacity = 0;  // faded out: removed in the next pass
    UpdateStage();
    EXPECT_EQ(CountEnemies(), 2);
    EXPECT_EQ(stage.next_enemy, 3u);
    ASSERT_EQ(stage.actors.size(), 3u);
    EXPECT_STREQ(dynamic_cast<PuppetEnemy*>(stage.actors[1].get())->typeName, "Knight");
    EXPECT_STREQ(dynamic_cast<PuppetEnemy*>(stage.actors[2].get())->typeName, "Pot");
}

TEST_F(StageTest, ClearAreaEmptiesTheStage) {
    Start("{ type = 2, posx = 10, max_enemy = 1, enemies = [ { name = Mask, x = 20 } ] }");
    QueueMessage(std::u16string(u"x"));
    spawnPopText(u"x", Vec2{1, 1}, 1, 1, 1, 1);
    spawnBurst(Vec2{1, 0}, 5, Vec2{10, 20}, smokePool, 1, 1);
    ClearArea();
    EXPECT_EQ(stage.player, nullptr);
    EXPECT_TRUE(stage.actors.empty());
    EXPECT_TRUE(stage.messages.empty());
    for (const auto& s : smokePool.slots) EXPECT_FALSE(s.active);
    for (const auto& s : popTextPool.slots) EXPECT_FALSE(s.active);
    PushActor(nullptr);
    EXPECT_TRUE(stage.actors.empty());
    EXPECT_EQ(CountEnemies(), 0);
}

TEST_F(StageTest, QueueMessageTakesOnlyConvertibleTextsOfAtMost512Units) {
    ClearMessages();
    QueueMessage(std::string_view(""));
    QueueMessage(std::string(512, 'a'));
    QueueMessage(std::string(513, 'a'));
    QueueMessage(std::string("\x82\xa0"));  // "あ"
    ASSERT_EQ(stage.messages.size(), 2u);
    EXPECT_EQ(stage.messages.back(), u"あ");
}

TEST_F(StageTest, AZeroByteEndsAQueuedText) {
    struct Case {
        std::string text;
        std::deque<std::u16string> queued;
    } cases[] = {
        {std::string("\0abc", 4), {}},
        {std::string("x\0y", 3), {u"x"}},
        {std::string("b\0", 2) + std::string(600, 'c'), {u"b"}},  // only what is before the zero counts
    };
    for (const Case& c : cases) {
        ClearMessages();
        QueueMessage(c.text);
        EXPECT_EQ(stage.messages, c.queued) << c.text.size();
    }
}

TEST_F(StageTest, ANewAreaPutsThePlayerFirstAndResetsItsClocks) {
    Start("{ type = 0, posx = 10, scale = 55.5 }");
    EXPECT_FLOAT_EQ(stage.zoom, 55.5f);
    for (int i = 0; i < 10; ++i) UpdateStage();
    stage.shake_prev = 1;
    UpdateStage();
    EXPECT_NE(stage.shake, 0.0f);
    ToTheExit();
    UpdateStage();
    EXPECT_EQ(stage.area_index, 2);
    EXPECT_EQ(stage.area_ms, 20);
    EXPECT_EQ(stage.end_index, 0u);
    EXPECT_FLOAT_EQ(stage.zoom, 40.0f);
    EXPECT_EQ(stage.roll, 0.0f);
    EXPECT_EQ(stage.shake, 0.0f);
    EXPECT_EQ(stage.elapsed_ms, 20 * 13 + 20);
}

TEST_F(StageTest, EndSequencesMoveOnlyTheCameraAndStopZoomingAt300) {
    struct Case {
        bool lost;
        float zoomStep, rollStep;
    } cases[] = {{true, 2, 0.05f}, {false, 1, 0}};
    for (const Case& c : cases) {
        for (int i = 0; i < 8; ++i) PushMouseSample(320, 240, 0);
        f_->write("level", "{ area = 2 }");
        EndPlay(c.lost, "{}", 250);
        const int elapsed = stage.elapsed_ms, areaMs = stage.area_ms, messageMs = stage.message_ms;
        const float x = stage.player->centerX, y = stage.player->centerY;
        const size_t queued = stage.messages.size();
        for (int n = 1; n <= 60; ++n) {
            Idle();
            EXPECT_FLOAT_EQ(stage.zoom, std::min(250 + c.zoomStep * n, 300.0f)) << "tick " << n;
            EXPECT_NEAR(stage.roll, c.rollStep * n, 1e-4) << "tick " << n;
        }
        EXPECT_EQ(stage.elapsed_ms, elapsed);
        EXPECT_EQ(stage.area_ms, areaMs);
        EXPECT_EQ(stage.message_ms, messageMs);
        EXPECT_EQ(stage.player->centerX, x);
        EXPECT_EQ(stage.player->centerY, y);
        EXPECT_EQ(stage.messages.size(), queued);
    }
}

TEST_F(StageTest, TheGameOverLineWaitsBehindAQueuedLine) {
    Start("{ type = 2, posx = 10 }");
    QueueMessage(std::u16string(u"x"));
    stage.player->life = 0.0001f;  // not above the threshold
    Idle();
    ASSERT_EQ(stage.state, GameOver);
    for (int i = 0; i < 200; ++i) Idle();
    EXPECT_EQ(stage.messages, (std::deque<std::u16string>{u"x", u"あー\u3000おわった"}));
}

TEST_F(StageTest, ClosingLinesComeOnePerClickThenTheStageEnds) {
    struct Case {
        bool lost;
        const char* msg;
        std::vector<std::u16string> shown;  // the window after each click that shows a line
        int done;
    } cases[] = {
        {true, "{ gameover = [ \"g1\", \"g2\" ], complete = [ \"c1\" ] }", {u"g1", u"g2"}, GameOverDone},
        {true, "{ gameover = [ ] }", {}, GameOverDone},
        {true, "{}", {}, GameOverDone},
        {false, "{ gameover = [ \"g1\" ], complete = [ \"\", \"c2\" ] }", {u"", u"c2"}, CompleteDone},
        {false, "{ complete = 5 }", {}, CompleteDone},
    };
    for (const Case& c : cases) {
        EndPlay(c.lost, c.msg, 40);
        const int elapsed = stage.elapsed_ms;
        for (const std::u16string& line : c.shown) {
            Click();
            ASSERT_EQ(stage.state, c.lost ? GameOver : Complete) << c.msg;
            // An empty line still uses its click: the window is left empty.
            EXPECT_EQ(stage.messages, line.empty() ? std::deque<std::u16string>{} : std::deque<std::u16string>{line})
                << c.msg;
            for (int i = 0; i < 150; ++i) Idle();  // nothing moves on without a click
            EXPECT_EQ(stage.messages.size(), line.empty() ? 0u : 1u) << c.msg;
        }
        Click();
        EXPECT_EQ(stage.state, c.done) << c.msg;
        // A lost level keeps no time; a completed one keeps its clock.
        EXPECT_EQ(stage.elapsed_ms, c.lost ? kStageTimeLimitMs : elapsed) << c.msg;
        f_->write("level", "{ area = 2 }");
    }
}

TEST_F(StageTest, TimeRunningOutAroundAnAreaChange) {
    // The change runs the new area's first tick at once: 40 ms pass in that tick.
    struct Case {
        int elapsed;
        bool atExit;
        int area, elapsedAfter, state;
    } cases[] = {
        {179940, true, 2, 179980, Playing},   {179960, true, 2, 180000, GameOver},
        {179980, true, 2, 180020, GameOver},  // the exit is tested before the clock
        {179980, false, 1, 180000, GameOver}, {179960, false, 1, 179980, Playing},
    };
    for (const Case& c : cases) {
        Start("{ type = 0, posx = 10 }");
        stage.elapsed_ms = c.elapsed;
        if (c.atExit) ToTheExit();
        Idle();
        EXPECT_EQ(stage.area_index, c.area) << c.elapsed;
        EXPECT_EQ(stage.elapsed_ms, c.elapsedAfter) << c.elapsed;
        EXPECT_EQ(stage.state, c.state) << c.elapsed;
    }
}

// Where LoadArea puts the cat, before any tick moves it: posx as written, even outside
// the walls (the walls push it in during the first ticks), and the default height from
// the column under it, clamped to the terrain's edge columns.
TEST_F(StageTest, PlayerStartsWhereTheAreaSaysBeforeTheFirstTick) {
    // Ceiling at row 10, floor sinking one row every third column: every column has its own middle.
    std::vector<int> floor, ceiling(60, 10);
    for (int c = 0; c < 60; ++c) floor.push_back(20 + c / 3);
    f_->writeBitmap(1, floor, ceiling, 70);
    BuildTerrain("data\\levels\\1\\1.bmp");
    const struct {
        const char* area;
        float x, y;  // y from the bitmap's rows; the terrain's jitter adds up to 0.5
    } cases[] = {
        {"{ type = 2 }", 2, 15},
        {"{ type = 2, posx = 30, posy = 12.5 }", 30, 12.5f},
        {"{ type = 2, posx = 30 }", 30, 20},
        {"{ type = 2, posx = -40 }", -40, 15},       // column 0 for the height
        {"{ type = 2, posx = 5000 }", 5000, 24.5f},  // the last column for the height
        {"{ type = 2, posx = 1e30 }", 2, 15},        // beyond any area: the default start
        {"{ type = 2, posx = 30, posy = -1e30 }", 2, 15},
    };
    for (const auto& c : cases) {
        f_->write("1.area", c.area);
        LoadArea("data\\levels\\1\\1.area");
        auto* cat = dynamic_cast<PlayerCat*>(stage.player);
        ASSERT_NE(cat, nullptr) << c.area;
        const BodyPoint& pivot = cat->cat.points[4];
        EXPECT_NEAR(pivot.x, c.x, 1e-4f * std::max(1.0f, std::fabs(c.x))) << c.area;
        if (c.y == 12.5f) {
            EXPECT_NEAR(pivot.y, c.y, 1e-4f) << c.area;
        } else {
            EXPECT_GE(pivot.y, c.y - 1e-4f) << c.area;
            EXPECT_LE(pivot.y, c.y + 0.5f) << c.area;
        }
        EXPECT_EQ(pivot.x, pivot.oldX) << c.area << ": placed at rest";
        ClearArea();
    }
}

// Tests shorten the limit through the environment; only whole milliseconds up to the
// game's own limit count, anything else keeps 180 s. The clock then runs out at the limit.
TEST_F(StageTest, TestTimeLimitFromTheEnvironment) {
    const struct {
        const char* value;  // nullptr: unset
        int limit;
    } cases[] = {
        {nullptr, kStageTimeLimitMs},
        {"3000", 3000},
        {"1", 1},
        {"180000", 180000},
        {"", 180000},
        {"0", 180000},
        {"-3000", 180000},
        {"+3000", 180000},
        {" 3000", 180000},
        {"3000ms", 180000},
        {"3e3", 180000},
        {"180001", 180000},
        {"99999999999999999999999", 180000},
    };
    for (const auto& c : cases) {
        const std::string shown = c.value ? c.value : "(unset)";
        if (c.value)
            setenv(zubtest::kTimeLimitVariable, c.value, 1);
        else
            unsetenv(zubtest::kTimeLimitVariable);
        Start("{ type = 0, posx = 10 }");
        EXPECT_EQ(StageTimeLimitMs(), c.limit) << shown;
        if (c.limit > 5000) continue;
        // StartLevel ran the first tick; the clock runs out in the tick that reaches the limit.
        int ticks = 1;
        while (stage.state == Playing && ticks < 1000) {
            Idle();
            ++ticks;
        }
        EXPECT_EQ(stage.state, GameOver) << shown;
        EXPECT_EQ(stage.elapsed_ms, std::max(c.limit, kStageTickMs)) << shown;
    }
    unsetenv(zubtest::kTimeLimitVariable);
}

}  // namespace

namespace {

std::vector<std::string> g_named;  // what the stage handed its pictures hook
int g_calls = 0;

}  // namespace

TEST_F(StageTest, StartNamesEveryPictureTheLevelCanShowThroughItsHook) {
    // One-part puppets whose picture carries the type's folder name.
    for (const char* folder : {"lastboss", "hornet", "pot", "hornetboss", "pinoko", "clay", "mask", "egg", "bubble"}) {
        f_->writeFile(std::string("data/puppets/") + folder + "/0.model", "{ parts = [ p.part ] }");
        f_->writeFile(std::string("data/puppets/") + folder + "/p.part", "{ texture = p.png }");
    }
    f_->write("2.area",
              "{ type = 2, posx = 10, enemies = [ { name = SplitBubble, x = 30 }, { name = Nobody, x = 40 } ] }");
    SetLevelPicturesHook([](const std::vector<std::string>& pictures) {
        g_named = pictures;
        ++g_calls;
    });
    g_calls = 0;
    Start("{ type = 2, posx = 10, enemies = [ { name = LastBoss, x = 50 } ] }");
    SetLevelPicturesHook(nullptr);
    EXPECT_EQ(g_calls, 1);

    std::vector<std::string> want = {"data\\ground.png",    "data\\target.png",     "data\\mes.png",
                                     "data\\zeda_face.png", "data\\zeda_face3.png", "data\\smoke.png",
                                     "data\\fire.png",      "data\\ref.png",        "data\\bl.png",
                                     "data\\cannon.png",    "data\\cat.png"};
    // The listed types (a SplitBubble is drawn as a bubble), then the boss's summons in
    // their order; the bubble that a SplitBubble sheds and the boss summons is there already.
    for (const char* folder : {"lastboss", "bubble", "hornet", "pot", "hornetboss", "pinoko", "clay", "mask", "egg"})
        want.push_back(std::string("data\\puppets\\") + folder + "\\p.png");
    EXPECT_EQ(g_named, want);
    EXPECT_EQ(LevelPictures(1, 2), want) << "what the hook was given is the stage's list";
    EXPECT_EQ(LevelPictures(1, 1000000).size(), want.size()) << "a level claiming a million areas starts at once";
}
