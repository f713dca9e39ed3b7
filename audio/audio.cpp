// audio.cpp -- sound and music caches by file name over SDL_mixer, silent without a device.
#include "audio/audio.h"

#include "platform/files.h"
#include "shell/log.h"

#include <SDL_mixer.h>
#include <cstdint>
#include <map>
#include <string>

bool SoundAvailable = false;

namespace {

// An entry stays empty after a failed load, so the next request tries again.
std::map<std::string, Mix_Chunk*>& Sounds() {
    static std::map<std::string, Mix_Chunk*> cache;
    return cache;
}
// A tune keeps the bytes it was read from: the mixer may read its stream while playing.
struct Tune {
    Mix_Music* music = nullptr;
    std::string bytes;
    SDL_RWops* stream = nullptr;
};
std::map<std::string, Tune>& Music() {
    static std::map<std::string, Tune> cache;
    return cache;
}

// Sound effects and tunes are small; anything bigger is not one of ours.
constexpr size_t kMaxAudioFile = 32u << 20;

// The WAV loader allocates whatever a chunk header claims before reading it. It
// walks the chunks in order, without pad bytes, up to and including "data", and
// reads nothing after it: each of those chunks must fit inside the file.
bool WavChunksFit(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return false;
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint64_t end = uint64_t(at) + 8 + u32(at + 4);
        if (end > bytes.size()) return false;
        if (bytes.compare(at, 4, "data") == 0) return true;
        at = static_cast<size_t>(end);
    }
    return false;  // no "data" chunk: the loader would run off the end
}

Mix_Chunk* LoadSample(std::string_view fileName) {
    std::string bytes;
    if (!ReadGameFile(fileName, bytes, kMaxAudioFile) || !WavChunksFit(bytes)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // the sample keeps its own copy
}

// Read once, through the bounded reader (a FIFO or device named like a tune would
// block the loader; a huge file is no tune), and handed to the mixer from memory.
bool LoadTune(std::string_view fileName, Tune& tune) {
    if (!ReadGameFile(fileName, tune.bytes, kMaxAudioFile)) return false;
    tune.stream = SDL_RWFromConstMem(tune.bytes.data(), static_cast<int>(tune.bytes.size()));
    if (tune.stream) tune.music = Mix_LoadMUS_RW(tune.stream);
    if (tune.music) return true;
    if (tune.stream) SDL_RWclose(tune.stream);
    tune = Tune{};
    return false;
}

void LogLoad(const char* kind, const std::string& name, bool ok) {
    LogStream() << kind << name << (ok ? "を読み込みました。\n" : "を読み込み失敗ました。\n") << std::flush;
}

}  // namespace

void PlaySound(std::string_view fileName) {
    if (!SoundAvailable) return;
    Mix_Chunk*& chunk = Sounds()[std::string(fileName)];
    if (!chunk) {
        chunk = LoadSample(fileName);
        LogLoad("Sound:", std::string(fileName), chunk != nullptr);
        if (!chunk) return;
    }
    Mix_PlayChannelTimed(-1, chunk, 0, -1);  // all channels busy: dropped
}

void PlayMusic(std::string_view fileName, int loops) {
    if (!SoundAvailable) return;
    Tune& tune = Music()[std::string(fileName)];
    if (!tune.music) {
        bool ok = LoadTune(fileName, tune);
        LogLoad("Music:", std::string(fileName), ok);
        if (!ok) return;
    }
    Mix_PlayMusic(tune.music, loops);
}

void StopMusic() {
    if (SoundAvailable) Mix_HaltMusic();
}

void PauseAudio(bool paused) {
    if (!SoundAvailable) return;
    if (paused) {
        Mix_PauseMusic();
        Mix_Pause(-1);
    } else {
        Mix_ResumeMusic();
        Mix_Resume(-1);
    }
}

void ReleaseMusic() {
    if (!SoundAvailable) return;
    for (auto& entry : Music()) {
        Tune& tune = entry.second;
        if (tune.music) Mix_FreeMusic(tune.music);
        if (tune.stream) SDL_RWclose(tune.stream);
    }
    Music().clear();
}

void ReleaseSounds() {
    if (!SoundAvailable) return;
    for (auto& entry : Sounds())
        if (entry.second) Mix_FreeChunk(entry.second);
    Sounds().clear();
}
