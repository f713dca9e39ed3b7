// pause.cpp -- the pause's rule and the frame function's paused ticks: the level, its mouse history and its music held.
#include "frontend/pause.h"

#include "audio/audio.h"
#include "frontend/frontend.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/main_loop.h"
#include "shell/render.h"
#include "stage/stage.h"

PauseStep PauseControl::Step(const PauseInput& in, bool levelRunning) {
    const bool wentAway = in.background && !wasBackground_;
    wasBackground_ = in.background;
    if (!levelRunning) {
        paused_ = false;
        return PauseStep::Play;
    }
    if (!paused_) {
        if (!in.key && !wentAway) return PauseStep::Play;
        paused_ = true;
        sawUp_ = sawDown_ = false;
        return PauseStep::Enter;
    }
    if (in.key) {
        paused_ = false;
        return PauseStep::Leave;
    }
    if (in.buttonsDown) {
        if (sawUp_) sawDown_ = true;
    } else if (sawDown_) {
        paused_ = false;
        return PauseStep::Leave;
    } else {
        sawUp_ = true;
    }
    return PauseStep::Stay;
}

namespace {

PauseControl g_pause;

PauseInput ThisTick() { return {PauseKeyPressed(), WindowInBackground(), MouseButtonsNow() != 0}; }

// Holds or releases everything that runs on its own while the stage stands still.
void Hold(bool held) {
    HoldMouseHistory(held);
    PauseAudio(held);
    LogStream() << (held ? "Pause: the level stands still at " : "Resume: the level goes on from ") << stage.elapsed_ms
                << " ms.\n"
                << std::flush;
}

}  // namespace

void PausableStageFrame() {
    switch (g_pause.Step(ThisTick(), true)) {
        case PauseStep::Play:
            StageFrame();
            break;
        case PauseStep::Enter:
            StageFrame();
            if (!stage_active) {  // that tick ended the level: nothing to pause
                g_pause.Cancel();
                break;
            }
            CaptureScreen();
            Hold(true);
            DrawPauseOverlay();
            break;
        case PauseStep::Stay:
            // A new picture size or GL context lost the copy: the stage as it stands makes it again.
            if (!ScreenCaptureValid()) {
                DrawStageFrame();
                CaptureScreen();
            } else {
                DrawScreenCapture();
            }
            DrawPauseOverlay();
            break;
        case PauseStep::Leave:
            if (ScreenCaptureValid())
                DrawScreenCapture();
            else
                DrawStageFrame();
            ReleaseScreenCapture();
            Hold(false);
            break;
    }
}

void TitlePauseTick() { g_pause.Step(ThisTick(), false); }
