// audio.cpp -- sound and music caches by file name over SDL_mixer, silent without a device.
#include "audio/audio.h"

#include "platform/files.h"
#include "shell/log.h"

#include <SDL_mixer.h>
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

void LogLoad(const char* kind, const std::string& name, bool ok) {
    LogStream() << kind << name << (ok ? "を読み込みました。\n" : "を読み込み失敗ました。\n")
                << std::flush;
}

}  // namespace

void PlaySound(std::string_view fileName) {
    if (!SoundAvailable) return;
    Mix_Chunk*& chunk = Sounds()[std::string(fileName)];
    if (!chunk) {
        SDL_RWops* rw = SDL_RWFromFile(NativePath(fileName).c_str(), "rb");
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        LogLoad("Sound:", std::string(fileName), chunk != nullptr);
        if (!chunk) return;
    }
    Mix_PlayChannelTimed(-1, chunk, 0, -1);  // all channels busy: dropped
}

void PlayMusic(std::string_view fileName, int loops) {
    if (!SoundAvailable) return;
    Mix_Music*& music = Music()[std::string(fileName)];
    if (!music) {
        music = Mix_LoadMUS(NativePath(fileName).c_str());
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
