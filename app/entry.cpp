// entry.cpp -- start-up and shut-down: SDL, audio, save file, language, font, then the guarded phases.
#include "app/entry.h"

#include "audio/audio.h"
#include "frontend/save.h"
#include "frontend/settings.h"
#include "language/language.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "shell/log.h"
#include "shell/video.h"
#include "world/assets.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <clocale>

namespace {

void Log(const char* message) { LogStream() << message << std::flush; }

// A crash inside a phase ends only that phase; the sequence goes on as if it had returned.
void GuardedPhase(void (*phase)()) {
    uint32_t code = RunGuarded(phase);
    if (code != 0) LogStream() << "例外:" << ExceptionCodeName(code) << "\n" << std::flush;
}

}  // namespace

int RunEntry(const EntryPhases& phases) {
    std::setlocale(LC_ALL, "ja_JP.UTF-8");  // failure ignored: nothing depends on it
    SetFloatingPointMode();
    PrepareVideoLibrary();
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        LogStream() << "SDL_Initに失敗しました。" << SDL_GetError() << "\n" << std::flush;
        return 0;
    }
    Log("SDL_Initに成功しました。\n");
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) < 0) {
        Log("Mix_OpenAudioに失敗しました。\n音楽無しです。\n");
    } else {
        Log("Mix_OpenAudioに成功しました。\n");
        Mix_AllocateChannels(16);
        SoundAvailable = true;
    }
    LoadSaveFile();
    StartInLanguage(LoadSettings().language);
    RegisterFontFile(kFontFile);

    GuardedPhase(phases.initVideo);
    Log("初期化完了\n");
    GuardedPhase(phases.runGame);
    Log("ゲーム完了\n");
    GuardedPhase(phases.shutdownVideo);
    Log("破棄完了\n");

    // The run's records are lost when the file cannot be replaced; the old file stays.
    if (!WriteSaveFile()) Log("セーブファイルを書き込めませんでした。\n");
    if (SoundAvailable) {
        ReleaseMusic();
        ReleaseSounds();
        Mix_CloseAudio();
        SDL_Quit();
        Log("SDL_Quitに成功しました。\n");
    }
    UnregisterFontFile(kFontFile);
    Log("アプリケーションをシャットダウンします。\n");
    return 0;
}
