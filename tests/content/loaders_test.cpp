// loaders_test.cpp -- the built pictures, bitmaps, sounds and music load through the game's own loaders.
#include "support.h"

#include "gfx/image.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// v & (v - 1) clears the lowest set bit, so it is zero only when exactly one bit is set: 64 & 63 =
// 0, but 96 & 95 = 64. The v > 0 test rules out 0 and negative values.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

TEST(ContentLoaders, PicturesAreRgbaPowerOfTwoWithClearEdges) {
    // ground.png is repeated across the terrain, so it has no clear edge.
    const char* pictures[] = {"title.png", "ground.png", "target.png", "mes.png", "zeda_face.png", "zeda_face3.png",
                              "smoke.png", "fire.png",   "ref.png",    "bl.png",  "cannon.png",    "cat.png"};
    for (const char* name : pictures) {
        SCOPED_TRACE(name);
        // ASSERT failures here end the whole test, so a missing picture also hides the checks on
        // the pictures after it.
        std::ifstream in(DataDir() + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << "missing";
        DibImage image;
        ASSERT_TRUE(ReadPng(image, in));
        EXPECT_EQ(image.bitCount, 32);
        EXPECT_TRUE(PowerOfTwo(image.w) && PowerOfTwo(image.h)) << image.w << " x " << image.h;
        // Widths must be powers of two from 64 to 256 pixels.
        EXPECT_GE(image.w, 64);
        EXPECT_LE(image.w, 256);
        // Images that are not 32-bit skip the pixel scan, because the scan assumes 4 bytes per
        // pixel.
        if (std::string(name) == "ground.png" || image.bitCount != 32) continue;
        int opaqueEdge = 0, opaque = 0;
        for (int y = 0; y < image.h; ++y)
            for (int x = 0; x < image.w; ++x) {
                // With 4 bytes per pixel, the alpha value sits at offset 3 of each pixel.
                const uint8_t alpha = image.Row(y)[x * 4 + 3];
                opaque += alpha > 0;
                // Edge alpha up to 8 is tolerated as clear.
                if ((x == 0 || y == 0 || x == image.w - 1 || y == image.h - 1) && alpha > 8) ++opaqueEdge;
            }
        EXPECT_EQ(opaqueEdge, 0) << "the outer pixels must stay clear so filtering does not bleed";
        // More than an eighth of the pixels must have some alpha; a 64 x 64 picture needs over
        // 512.
        EXPECT_GT(opaque, image.w * image.h / 8) << "almost nothing drawn";
    }
}

TEST(ContentLoaders, AreaBitmapsGiveOpenTunnels) {
    int bitmaps = 0;
    for (const std::string& rel : FilesBelow(DataDir() + "/levels")) {
        if (fs::path(rel).extension() != ".bmp") continue;
        SCOPED_TRACE(rel);
        ++bitmaps;
        std::ifstream in(DataDir() + "/levels/" + rel, std::ios::binary);
        DibImage image;
        ASSERT_NO_THROW(ReadBmp(image, in));
        ASSERT_TRUE(ConvertDepth(image, 32));
        ASSERT_GE(image.w, 11);
        // The terrain takes the first and last pixel with an odd blue byte as
        // ceiling and floor; every inner column needs room for the cat and the enemies.
        int narrowest = image.h;
        // The scan covers columns 1 to w - 3, so the outermost columns are not checked.
        for (int c = 1; c < image.w - 2; ++c) {
            int top = -1, bottom = -1;
            for (int r = 0; r < image.h; ++r)
                if (image.Row(r)[c * 4] & 1) {
                    if (top < 0) top = r;
                    bottom = r;
                }
            ASSERT_GE(top, 0) << "column " << c << " has no open pixel";
            EXPECT_GT(top, 0) << "column " << c << " is open to the top edge";
            EXPECT_LT(bottom, image.h - 1) << "column " << c << " is open to the bottom edge";
            // The gap is measured in rows from top to bottom: a top of 10 and a bottom of 17 give
            // 7, the least allowed.
            narrowest = std::min(narrowest, bottom - top);
        }
        EXPECT_GE(narrowest, 7);
    }
    // Nineteen bitmaps in all under levels.
    EXPECT_EQ(bitmaps, 2 + 3 + 3 + 4 + 4 + 3);
}

// Plays through SDL_mixer's disk driver, which writes the mix to a file.
class ContentAudio : public testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        mix_ = dir_ + "/mix.raw";
        // The variables are set before SDL_Init, which is when SDL chooses its driver. The disk
        // driver writes the mix to mix_, pausing 5 ms between buffers.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", mix_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // 22050 Hz, signed 16-bit little-endian, stereo, 1024-sample buffer; Peak decodes exactly
        // this layout.
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
        // Set only once both opens succeed, so TearDown closes the mixer only if it was opened.
        open_ = true;
    }
    void TearDown() override {
        if (open_) Mix_CloseAudio();
        SDL_Quit();
        RemoveTree(dir_);
    }
    // Largest sample magnitude written to the mix file so far.
    int Peak() const {
        std::string raw;
        ReadBytes(mix_, raw);
        int peak = 0;
        // Walks the file as 2-byte samples. Left and right channels are interleaved and both
        // count; a trailing odd byte is ignored.
        for (size_t i = 0; i + 1 < raw.size(); i += 2) {
            // Little-endian decode: bytes 0x18 0xFC give 0xFC18, which is -1000 and counts as a
            // magnitude of 1000.
            const int s = static_cast<int16_t>(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8));
            peak = std::max(peak, std::abs(s));
        }
        return peak;
    }
    std::string dir_, mix_;
    bool open_ = false;
};

TEST_F(ContentAudio, EverySoundAndMusicLoads) {
    const std::pair<const char*, double> sounds[] = {{"BellI2@22wav.wav", 0.5},  {"HitD1@22.wav", 0.05},
                                                     {"ExplosionF@11.wav", 0.5}, {"SwordG@16.wav", 0.2},
                                                     {"Au00.wav", 0.1},          {"DamageB@11.wav", 0.15}};
    for (const auto& [name, minSeconds] : sounds) {
        SCOPED_TRACE(name);
        Mix_Chunk* chunk = Mix_LoadWAV((DataDir() + "/ms/" + name).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        // 22050 Hz stereo 16-bit after the mixer's conversion: 88200 bytes a second.
        EXPECT_GE(chunk->alen, static_cast<Uint32>(minSeconds * 88200)) << "too short";
        // Two seconds of the converted format is 176400 bytes.
        EXPECT_LE(chunk->alen, 2u * 88200) << "an effect should be short";
        Mix_FreeChunk(chunk);
    }
    for (const char* name : {"01_doukutsu.mid", "fx01.mid", "battle02.mid", "fx02.mid"}) {
        Mix_Music* music = Mix_LoadMUS((DataDir() + "/ms/" + name).c_str());
        EXPECT_NE(music, nullptr) << name << ": " << Mix_GetError();
        if (music) Mix_FreeMusic(music);
    }
}

TEST_F(ContentAudio, CaveThemeIsAudible) {
    Mix_Music* music = Mix_LoadMUS((DataDir() + "/ms/01_doukutsu.mid").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    ASSERT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
    // Polls up to 100 times, 50 ms apart (about five seconds), and stops early once the file holds
    // a sample of 1000 or louder.
    for (int wait = 0; wait < 100 && Peak() < 1000; ++wait) SDL_Delay(50);
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    EXPECT_GE(Peak(), 1000) << "the music wrote only silence";
}

TEST_F(ContentAudio, BellIsAudible) {
    Mix_Chunk* chunk = Mix_LoadWAV((DataDir() + "/ms/BellI2@22wav.wav").c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    ASSERT_GE(Mix_PlayChannel(-1, chunk, 0), 0) << Mix_GetError();
    // Same polling, with 20 ms waits and a louder threshold of 4000.
    for (int wait = 0; wait < 100 && Peak() < 4000; ++wait) SDL_Delay(20);
    Mix_HaltChannel(-1);
    Mix_FreeChunk(chunk);
    EXPECT_GE(Peak(), 4000);
}
