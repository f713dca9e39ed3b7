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
// The frame function's replay step, before the title or the stage runs: starts a
// loaded replay, puts its mouse in place of the real one, or ends it (the title
// follows) when its ticks are spent.
void StepReplay();
