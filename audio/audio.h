// audio.h -- sound effects and music played by file name, loaded on first use and cached.
#pragma once
#include <string_view>

// Set once by the entry after the audio device opened; every call below is a
// no-op while it is false.
extern bool SoundAvailable;

// Plays a WAV file once on the first free channel; dropped when all are busy.
void PlaySound(std::string_view fileName);
// Replaces the playing music; loops -1 repeats for ever, 1 plays once.
void PlayMusic(std::string_view fileName, int loops);
// Stops the music that is playing, if any.
void StopMusic();
// Holds the music and every playing sound where they are (true), or lets them go on.
void PauseAudio(bool paused);
// Free every cached music / sample and empty the cache (before the mixer closes).
void ReleaseMusic();
void ReleaseSounds();
