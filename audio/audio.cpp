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
std::map<std::string, Mix_Music*>& Music() {
    static std::map<std::string, Mix_Music*> cache;
    return cache;
}

// Sound effects and tunes are small; anything bigger is not one of ours.
constexpr size_t kMaxAudioFile = 32u << 20;

// The WAV loader allocates whatever a chunk header claims before reading it, so
// every RIFF chunk must fit inside the file it came from.
bool WavChunksFit(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return false;
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint64_t end = uint64_t(at) + 8 + u32(at + 4);
        if (end > bytes.size()) return false;
        at = static_cast<size_t>(end + (end & 1));  // chunks are padded to even sizes
    }
    return true;
}

Mix_Chunk* LoadSample(std::string_view fileName) {
    std::string bytes;
    if (!ReadGameFile(fileName, bytes, kMaxAudioFile) || !WavChunksFit(bytes)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // the sample keeps its own copy
}

Mix_Music* LoadTune(std::string_view fileName) {
    // A FIFO or device named like a tune would block the loader; a huge file is no tune.
    std::string bytes;
    if (!ReadGameFile(fileName, bytes, kMaxAudioFile)) return nullptr;
    return Mix_LoadMUS(NativePath(fileName).c_str());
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
    Mix_Music*& music = Music()[std::string(fileName)];
    if (!music) {
        music = LoadTune(fileName);
        LogLoad("Music:", std::string(fileName), music != nullptr);
        if (!music) return;
    }
    Mix_PlayMusic(music, loops);
}

void ReleaseMusic() {
    if (!SoundAvailable) return;
    for (auto& entry : Music())
        if (entry.second) Mix_FreeMusic(entry.second);
    Music().clear();
}

void ReleaseSounds() {
    if (!SoundAvailable) return;
    for (auto& entry : Sounds())
        if (entry.second) Mix_FreeChunk(entry.second);
    Sounds().clear();
}
