// sound_test.cpp -- what a player hears in a level: each cannon, hits, damage and clashes, and the tunes of its areas.
#include "actors/player.h"
#include "actors/shot.h"
#include "audio/audio.h"
#include "platform/text.h"
#include "shell/input.h"
#include "shell/log.h"
#include "stage/stage.h"
#include "support/world_fixture.h"
#include "world/assets.h"
#include "zubravel-sim/sim_support.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace world_test;

namespace {

// log.txt opens where the process stands at its first message: one folder of ours,
// entered for that first message only, holds it for the whole process.
std::string g_logDir;

class LogInOurFolder : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zubsoundXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        g_logDir = pattern;
        const fs::path home = fs::current_path();
        fs::current_path(g_logDir);
        LogStream() << std::flush;
        fs::current_path(home);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(g_logDir, ec);
    }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new LogInOurFolder);

std::vector<std::string> LogLines() {
    std::ifstream in(g_logDir + "/log.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::istringstream text(Utf16ToUtf8(Cp932ToUtf16(bytes.str())));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

std::string Loaded(const char* kind, const char* file) { return std::string(kind) + file + "を読み込みました。"; }

// The built sounds and tunes through the disk driver, in a fixture level's folder.
class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "20", 1);
        open_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == 0;
        if (open_) Mix_AllocateChannels(16);
    }
    static void TearDownTestSuite() {
        if (!open_) return;
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }
    void SetUp() override {
        ASSERT_TRUE(open_) << "no audio through the disk driver: " << SDL_GetError();
        ASSERT_TRUE(fs::exists(fs::path(ZUB_RUN_DIR) / "data" / "ms")) << "build the data target";
        f_ = std::make_unique<FixtureLevel>();
        fs::create_directory_symlink(fs::path(ZUB_RUN_DIR) / "data" / "ms", f_->path("data/ms"));
        home_ = fs::current_path();
        fs::current_path(f_->root());
        SoundAvailable = true;
        Fresh();
    }
    void TearDown() override {
        ReleaseStage();
        ReleaseMusic();
        ReleaseSounds();
        SoundAvailable = false;
        GameTerrain = Terrain{};
        if (!home_.empty()) fs::current_path(home_);
    }
    // Nothing on stage, nothing cached (so every sound made heard is loaded and logged
    // again), nothing playing; the log is read from here on.
    void Fresh() {
        ReleaseStage();
        ReleaseMusic();
        ReleaseSounds();
        Mix_HaltChannel(-1);
        ResetWorld();
        for (int i = 0; i < 8; ++i) PushMouseSample(320, 240, 0);
        from_ = LogLines().size();
    }
    // The log lines written since the last Fresh.
    std::vector<std::string> NewLines() const {
        std::vector<std::string> all = LogLines();
        return std::vector<std::string>(all.begin() + std::min(from_, all.size()), all.end());
    }
    // A cat alone in a flat tunnel, as the stage holds the player.
    static PlayerCat* Cat() {
        GameTerrain = FlatTerrain(100, 5, 40);
        auto* cat = new PlayerCat;
        cat->kind = SIDE_PLAYER;
        cat->mask = SIDE_ENEMY;
        cat->placeAt({50, 30});
        PushActor(cat);
        stage.player = cat;
        return cat;
    }
    // A player's main shot at (x, y), moving right.
    static std::unique_ptr<Shot> MakeShot(float x, float y) {
        auto s = std::make_unique<Shot>();
        s->kind = SIDE_PLAYER;
        s->mask = SIDE_ENEMY;
        s->setSize(0.5f);
        s->placeAt({x, y});
        s->px = x - 0.5f;
        s->refreshCircles();
        return s;
    }

    static inline bool open_ = false;
    std::unique_ptr<FixtureLevel> f_;
    fs::path home_;
    size_t from_ = 0;
};

}  // namespace

// Each event of play makes its own sound heard: loaded, and playing in the mixer.
TEST_F(Sounds, EveryCannonHitDamageAndClashHasItsSound) {
    const struct {
        const char* what;
        void (*happen)();
        const char* sound;
    } cases[] = {
        {"the main cannon fires",
         [] {
             Cat();
             PushMouseSample(560, 240, 1u << MOUSE_LEFT);
             stage.player->update();
         },
         kSoundMainShot},
        {"the rapid cannon fires",
         [] {
             Cat();
             PushMouseSample(560, 240, 1u << MOUSE_RIGHT);
             stage.player->update();
         },
         kSoundRapidShot},
        {"a shot bursts on an enemy's soft circle",
         [] {
             Recorder enemy(1, SIDE_ENEMY, SIDE_PLAYER, {HitCircle{50.2f, 30, 1, 0, 0, 0}});
             MakeShot(50, 30)->touch(0, enemy, 0);
         },
         kSoundShotHit},
        {"a shot glances off an enemy's hard circle",
         [] {
             Recorder enemy(1, SIDE_ENEMY, SIDE_PLAYER, {HitCircle{50.2f, 30, 1, 0, 0, 1}});
             MakeShot(50, 30)->touch(0, enemy, 0);
         },
         kSoundClash},
        {"the cat is hurt",
         [] {
             PlayerCat* cat = Cat();
             Recorder enemy(1, SIDE_ENEMY, SIDE_PLAYER, {HitCircle{50, 30, 1, 0.5f, 0, 1}});
             cat->touch(0, enemy, 0);
         },
         kSoundCatHurt},
    };
    for (const auto& c : cases) {
        Fresh();
        c.happen();
        EXPECT_EQ(NewLines(), std::vector<std::string>{Loaded("Sound:", c.sound)}) << c.what;
        EXPECT_GE(Mix_Playing(-1), 1) << c.what << ": nothing plays";
    }
}

// The level's tune plays from the start; entering the last area switches to the
// battle tune, and the end plays the tune of its outcome.
TEST_F(Sounds, TheLastAreaPlaysTheBattleTune) {
    f_->write("level", "{ area = 3 }");
    f_->write("msg", "{}");
    for (int area = 1; area <= 3; ++area) {
        f_->writeFlatBitmap(area, 60);
        f_->write(std::to_string(area) + ".area", "{ type = 0, posx = 10 }");
    }
    StartLevel(1);
    EXPECT_EQ(NewLines(), std::vector<std::string>{Loaded("Music:", kTuneLevel)});
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    for (int area = 2; area <= 3; ++area) {
        stage.player->placeAt({57, 20});  // on the exit: the next tick enters the next area
        PushMouseSample(320, 240, 0);
        UpdateStage();
        ASSERT_EQ(stage.area_index, area);
        if (area == 2) {
            EXPECT_EQ(NewLines().size(), 1u) << "a tune changed before the last area";
        }
    }
    EXPECT_EQ(NewLines(), (std::vector<std::string>{Loaded("Music:", kTuneLevel), Loaded("Music:", kTuneLastArea)}));
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    stage.player->placeAt({57, 20});
    PushMouseSample(320, 240, 0);
    UpdateStage();
    ASSERT_EQ(stage.state, Complete);
    EXPECT_EQ(NewLines().back(), Loaded("Music:", kTuneComplete));

    StartLevel(1);
    stage.player->life = 0;
    PushMouseSample(320, 240, 0);
    UpdateStage();
    ASSERT_EQ(stage.state, GameOver);
    EXPECT_EQ(NewLines().back(), Loaded("Music:", kTuneGameOver));
}

// A one-area level is its own last area: the battle tune follows the level's at once.
TEST_F(Sounds, AOneAreaLevelGoesStraightToTheBattleTune) {
    f_->write("level", "{ area = 1 }");
    f_->write("msg", "{}");
    f_->writeFlatBitmap(1, 60);
    f_->write("1.area", "{ type = 0, posx = 10 }");
    StartLevel(1);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{Loaded("Music:", kTuneLevel), Loaded("Music:", kTuneLastArea)}));
}
