// recording.cpp -- records every level the player plays into replays/ and plays a replay file back in place of the mouse.
#include "frontend/recording.h"

#include "audio/audio.h"
#include "language/language.h"

#include "platform/files.h"
#include "shell/input.h"
#include "shell/log.h"
#include "stage/stage.h"

#include <algorithm>

namespace {

// The mouse as the stage reads it n samples ago.
ReplaySample SampleAgo(int n, int tick) {
    const Vec2 at = MousePosAgo(n);
    uint32_t buttons = 0;
    if (MouseButtonAgo(MOUSE_LEFT, n)) buttons |= 1u << MOUSE_LEFT;
    if (MouseButtonAgo(MOUSE_RIGHT, n)) buttons |= 1u << MOUSE_RIGHT;
    return ReplaySample{tick, at.x, at.y, buttons};
}

struct Recorder {
    bool active = false;
    Replay replay;
    ReplaySample last;  // the sample of the latest tick, written or not
};
Recorder g_recorder;

struct Playback {
    enum Phase { kNone, kLoaded, kPlaying } phase = kNone;
    Replay replay;
    int tick = 0;  // stage ticks played
    ReplayCursor cursor;
    bool pushNext = false;       // the first tick has no real sample of its own to replace
    std::string playerLanguage;  // shown again once the replay, in its own language, is over
};
Playback g_playback;

// One log line for the end a replay reached, in its header's terms, to hold against them.
void LogPlaybackEnd(ReplayResult result, int ticks) {
    LogStream() << "Replay: played to its end: " << ReplayResultName(result) << " after " << ticks << " ticks with "
                << std::clamp(StageTimeLimitMs() - stage.elapsed_ms, 0, StageTimeLimitMs()) << " ms left.\n"
                << std::flush;
}

// The replay is over: the player's own language again, and nothing left of it.
void EndPlayback() {
    if (!g_playback.playerLanguage.empty() && g_playback.playerLanguage != CurrentLanguage())
        UseLanguage(g_playback.playerLanguage);
    g_playback = Playback{};
}

std::string ReplayName(int level, const char* which) {
    return std::string(kReplayFolder) + "\\level-" + std::to_string(level) + "-" + which + ".rep";
}

}  // namespace

void BeginRecording(int level) {
    if (g_playback.phase != Playback::kNone) return;
    Replay& r = g_recorder.replay;
    r = Replay{};
    r.hasHeader = true;
    r.level = level;
    r.lang = CurrentLanguage();  // every replay records the language shown
    r.state = CaptureGenerators();
    r.data = LevelDataDigest(level, r.lang);
    for (int n = kMouseHistory - 1; n >= 0; --n) r.samples.push_back(SampleAgo(n, 0));
    g_recorder.last = r.samples.back();
    g_recorder.active = true;
}

void RecordStageTick() {
    if (!g_recorder.active) return;
    Replay& r = g_recorder.replay;
    if (r.ticks == kMaxReplayTicks) {
        g_recorder.active = false;
        r = Replay{};
        LogStream() << "Replay: the play of level " << stage.level
                    << " has gone on for two hours; it is no longer recorded.\n"
                    << std::flush;
        return;
    }
    const ReplaySample now = SampleAgo(0, ++r.ticks);
    if (!now.sameMouse(g_recorder.last)) r.samples.push_back(now);
    g_recorder.last = now;
}

bool FinishRecording(ReplayResult result, int timeLeftMs, bool best) {
    if (!g_recorder.active) return true;
    g_recorder.active = false;
    Replay& r = g_recorder.replay;
    r.result = result;
    r.timeLeftMs = std::clamp(timeLeftMs, 0, StageTimeLimitMs());
    const std::string text = FormatReplay(r);
    const int level = r.level;
    r = Replay{};
    if (!MakeFolder(kReplayFolder)) {
        LogStream() << "Replay: the folder " << kReplayFolder << " cannot be made; the play is not kept.\n"
                    << std::flush;
        return false;
    }
    bool written = true;
    for (const char* which : {"last", "best"}) {
        if (which[0] == 'b' && !best) continue;
        const std::string name = ReplayName(level, which);
        if (WriteGameFileAtomic(name, text)) continue;
        LogStream() << "Replay: " << name << " cannot be written; the play is not kept.\n" << std::flush;
        written = false;
    }
    return written;
}

void FinishRecordingAsQuit() { FinishRecording(ReplayResult::Quit, StageTimeLimitMs() - stage.elapsed_ms, false); }

bool LoadReplayToPlay(const std::string& path) {
    Playback p;
    std::string error;
    if (!ReadReplayFile(path, p.replay, error)) {
        LogStream() << "Replay: " << path << ": " << error << "; the title is shown instead.\n" << std::flush;
        return false;
    }
    p.playerLanguage = CurrentLanguage();
    if (!UseReplayLanguage(p.replay.lang)) {
        LogStream() << "Replay: " << path << " was played in the language " << p.replay.lang
                    << ", which the game does not have; the title is shown instead.\n"
                    << std::flush;
        return false;
    }
    // Other data may still play the same; the player is told why it may not.
    const std::string digest = LevelDataDigest(p.replay.level, p.replay.lang);
    if (digest != p.replay.data)
        LogStream() << "Replay: " << path << " was recorded with other data (" << p.replay.data << ", now " << digest
                    << "); it may play differently.\n"
                    << std::flush;
    p.phase = Playback::kLoaded;
    g_playback = std::move(p);
    return true;
}

bool ReplayPlaying() { return g_playback.phase != Playback::kNone; }

void StartLoadedReplay() {
    Playback& p = g_playback;
    if (p.phase != Playback::kLoaded) return;
    // As a click on the title starts a level: the history the start saw, then StartLevel.
    RestoreGenerators(p.replay.state);
    for (const ReplaySample& s : p.replay.samples) {
        if (s.tick != 0) break;
        PushMouseSample(s.x, s.y, s.buttons);
    }
    p.cursor.at(p.replay.samples, 0);
    StartLevel(p.replay.level);
    stage_active = true;
    p.phase = Playback::kPlaying;
    p.pushNext = true;
}

bool ReplayStageTick() {
    Playback& p = g_playback;
    if (p.phase != Playback::kPlaying) return true;
    if (++p.tick > p.replay.ticks) {
        // Out of ticks (a play that was quit). This frame's real sample stays in
        // place, so a button the replay held cannot click on the title that follows.
        LogPlaybackEnd(ReplayResult::Quit, p.replay.ticks);
        stage_active = false;
        StopMusic();  // the level's tune would go on over the title
        EndPlayback();
        return false;
    }
    const ReplaySample& s = p.cursor.at(p.replay.samples, p.tick);
    // The tick that starts the replay has no real sample of its own to replace.
    if (p.pushNext)
        PushMouseSample(s.x, s.y, s.buttons);
    else
        SetMouseSample(s.x, s.y, s.buttons);
    p.pushNext = false;
    return true;
}

void FinishPlayback() {
    if (g_playback.phase != Playback::kPlaying) return;
    LogPlaybackEnd(stage.state == CompleteDone ? ReplayResult::Clear : ReplayResult::GameOver, g_playback.tick);
    EndPlayback();
}
