// audio_test.cpp -- sound and music caches through the SDL disk driver: load lines, retries, audible mix.
#include "audio/audio.h"
#include "support/support.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string g_dir;

// One run directory per process: log.txt is opened where the process stands at first use.
class AudioRun : public ::testing::Environment {
public:
    void SetUp() override {
        g_dir = zubtest::MakeRunDir();
        ASSERT_EQ(chdir(g_dir.c_str()), 0);
        ASSERT_EQ(system("mkdir -p data/ms && sox -q -n -r 22050 -c 1 -b 16 'data/ms/Beep@22.wav' synth 0.4 sine 440 "
                         ">/dev/null 2>&1"),
                  0)
            << "sox is needed to make the test sound";
        system(
            "printf 'X:1\\nT:t\\nM:4/4\\nL:1/4\\nK:C\\nCDEF|\\n' > t.abc && abc2midi t.abc -o data/ms/tune.mid "
            ">/dev/null 2>&1");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (g_dir + "/mix.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "20", 1);  // a little faster than real time
    }
    void TearDown() override { zubtest::RemoveRunDir(g_dir); }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new AudioRun);

int CountLines(const std::string& text) {
    int n = 0;
    for (const std::string& line : zubtest::ReadLogLines(g_dir)) n += line == text;
    return n;
}

int PeakAfter(const std::string& raw, size_t from) {
    int peak = 0;
    for (size_t i = from & ~size_t(1); i + 1 < raw.size(); i += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8))));
    return peak;
}

std::string Le32(uint32_t v) {
    std::string s;
    for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>((v >> (8 * b)) & 0xff));
    return s;
}

// A chunk as it stands in the file: id, the length it claims (its body's own by
// default), then the body; no pad byte is added.
std::string Chunk(const char* id, const std::string& body, int64_t claimed = -1) {
    return std::string(id, 4) + Le32(static_cast<uint32_t>(claimed < 0 ? body.size() : claimed)) + body;
}

// The RIFF header around the chunks, then bytes that follow the RIFF form.
std::string Riff(const std::string& chunks, const std::string& after = "") {
    return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks + after;
}

// 16-bit mono PCM at 22050 Hz, and a tenth of a second of a loud square wave in it.
const std::string kFormat =
    std::string("\x01\x00\x01\x00", 4) + Le32(22050) + Le32(44100) + std::string("\x02\x00\x10\x00", 4);
std::string Samples() {
    std::string s;
    for (int i = 0; i < 2205; ++i) s += (i / 25) % 2 ? std::string("\x00\x40", 2) : std::string("\x00\xc0", 2);
    return s;
}

}  // namespace

TEST(Audio, SilentWithoutDeviceThenCachedByNameWithIt) {
    // No device: every call returns at once and nothing is logged.
    SoundAvailable = false;
    PlaySound("data\\ms\\Beep@22.wav");
    PlayMusic("data\\ms\\tune.mid", -1);
    ReleaseMusic();
    ReleaseSounds();
    EXPECT_EQ(zubtest::ReadLogUtf8(g_dir), "");

    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    Mix_AllocateChannels(16);
    SoundAvailable = true;

    SDL_Delay(150);
    std::string raw;
    zubtest::ReadBytes(g_dir + "/mix.raw", raw);
    size_t before = raw.size();
    EXPECT_EQ(PeakAfter(raw, 0), 0) << "nothing played yet";

    for (int i = 0; i < 3; ++i) PlaySound("data\\ms\\Beep@22.wav");
    EXPECT_EQ(Mix_Playing(-1), 3) << "three overlapping plays on three channels";
    EXPECT_EQ(CountLines("Sound:data\\ms\\Beep@22.wavを読み込みました。"), 1);
    for (int i = 0; i < 2; ++i) PlaySound("data\\ms\\missing.wav");
    EXPECT_EQ(CountLines("Sound:data\\ms\\missing.wavを読み込み失敗ました。"), 2) << "a failed load is retried";
    for (int i = 0; i < 2; ++i) PlayMusic("data\\ms\\missing.mid", 1);
    EXPECT_EQ(CountLines("Music:data\\ms\\missing.midを読み込み失敗ました。"), 2);
    for (int i = 0; i < 2; ++i) PlayMusic("data\\ms\\tune.mid", -1);
    EXPECT_EQ(CountLines("Music:data\\ms\\tune.midを読み込みました。"), 1);

    // Sixteen channels: more plays than that are dropped without a word.
    for (int i = 0; i < 20; ++i) PlaySound("data\\ms\\Beep@22.wav");
    EXPECT_EQ(Mix_Playing(-1), 16);

    // Hostile files: each is one failure line, never a crash, a hang or a huge allocation.
    struct Hostile {
        const char* name;
        std::string bytes;
    } hostile[] = {
        {"empty.wav", ""},
        {"header.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
        {"claims4g.wav", std::string("RIFF\x24\0\0\0WAVEdata\xf0\xff\xff\xff\0\0\0\0", 24)},
        {"noise.wav", std::string(4096, '\x5a')},
    };
    for (const Hostile& h : hostile) {
        std::ofstream(g_dir + "/data/ms/" + h.name, std::ios::binary) << h.bytes;
        std::string game = std::string("data\\ms\\") + h.name;
        PlaySound(game);
        EXPECT_EQ(CountLines("Sound:" + game + "を読み込み失敗ました。"), 1) << h.name;
    }
    // Garbage named like a tune: the MIDI player may accept it and stay silent; either way one line.
    std::ofstream(g_dir + "/data/ms/noise.mid", std::ios::binary) << std::string(4096, '\x5a');
    PlayMusic("data\\ms\\noise.mid", 1);
    EXPECT_EQ(CountLines("Music:data\\ms\\noise.midを読み込み失敗ました。") +
                  CountLines("Music:data\\ms\\noise.midを読み込みました。"),
              1);
    ASSERT_EQ(mkfifo((g_dir + "/data/ms/fifo.wav").c_str(), 0644), 0);
    PlaySound("data\\ms\\fifo.wav");  // must not wait for a writer
    EXPECT_EQ(CountLines("Sound:data\\ms\\fifo.wavを読み込み失敗ました。"), 1);

    SDL_Delay(500);
    ReleaseMusic();
    ReleaseSounds();
    Mix_CloseAudio();
    SDL_Quit();
    ASSERT_TRUE(zubtest::ReadBytes(g_dir + "/mix.raw", raw));
    EXPECT_GT(raw.size(), before);
    EXPECT_GT(PeakAfter(raw, before), 2000) << "the mix after the plays is not silent";
    EXPECT_EQ(CountLines("Sound:data\\ms\\Beep@22.wavを読み込みました。"), 1);
}

// The loader walks the chunks in order, without pad bytes, up to and including
// "data", and reads nothing after it; the check before it walks the same way.
TEST(Audio, WavFilesAreCheckedAsTheLoaderReadsThem) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    SoundAvailable = true;
    const std::string fmt = Chunk("fmt ", kFormat), data = Chunk("data", Samples());
    const struct {
        const char* name;
        std::string bytes;
        bool plays;
    } cases[] = {
        {"plain", Riff(fmt + data), true},
        {"an odd LIST chunk without its pad byte", Riff(Chunk("LIST", "abc") + fmt + data), true},
        {"a chunk after data that overruns the file", Riff(fmt + data + Chunk("junk", "x", 1 << 30)), true},
        {"an odd byte after data", Riff(fmt + data, "z"), true},
        {"data longer than the file", Riff(fmt + Chunk("data", Samples(), 1 << 30)), false},
        {"fmt longer than the file", Riff(Chunk("fmt ", kFormat, 0xffffffffu) + data), false},
        {"no data chunk", Riff(fmt), false},
        {"a header cut in two", Riff(fmt).substr(0, 30), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = "case" + std::to_string(n++) + ".wav";
        std::ofstream(g_dir + "/data/ms/" + file, std::ios::binary) << c.bytes;
        const std::string game = "data\\ms\\" + file;
        PlaySound(game);
        EXPECT_EQ(CountLines("Sound:" + game + (c.plays ? "を読み込みました。" : "を読み込み失敗ました。")), 1)
            << c.name;
    }
    ReleaseSounds();
    Mix_CloseAudio();
    SDL_Quit();
}
