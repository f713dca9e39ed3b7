// recording.h -- the game's replays: every level played is recorded into replays/, and a replay file plays back in the window.
#pragma once
#include <string>

#include "frontend/replay.h"

// Where the replays go, under the run directory.
inline constexpr char kReplayFolder[] = "replays";

// Starts recording the level about to start: call it just before StartLevel,
// so that the generators and the mouse history are those the start sees.
void BeginRecording(int level);
// Notes the mouse sample of the stage tick about to run.
void RecordStageTick();
// Ends the recording: writes replays/level-N-last.rep, and level-N-best.rep too
// when best, atomically. A failed write is one log line and false; the game goes
// on. Nothing happens (true) while no level is being recorded.
bool FinishRecording(ReplayResult result, int timeLeftMs, bool best);
// The recording of a level left unfinished (the window closed), marked "quit".
void FinishRecordingAsQuit();

// Reads a replay to play at the next frame instead of the title. False, with one
// log line, when the file cannot be played; the title then shows as usual.
bool LoadReplayToPlay(const std::string& path);
// Whether a replay is playing: no time is stored and nothing is recorded then.
bool ReplayPlaying();
// Starts a loaded replay's level, as a click on the title starts one: the frame
// function calls it before the title or the stage runs.
void StartLoadedReplay();
// Puts the replay's mouse for the stage tick about to run in place of the real
// one. False when the replay's ticks are spent: it has ended (one log line),
// the stage is left and the title follows. True, doing nothing, without a replay.
bool ReplayStageTick();
// Ends a replay whose stage ended (state 1000 or more), with one log line of
// how: the result, ticks and time left, to hold against the file's header.
void FinishPlayback();
