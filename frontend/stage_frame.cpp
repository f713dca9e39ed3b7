// stage_frame.cpp -- the frame function's stage branch, which keeps the best time left per level, ends its replay and loads a level's pictures as it starts.
#include "frontend/frontend.h"
#include "frontend/recording.h"
#include "frontend/save.h"
#include "gfx/texture.h"
#include "shell/render.h"
#include "shell/video.h"
#include "stage/stage.h"

void DrawStageFrame() {
    RenderClear(0.2f, 0.2f, 0.2f);
    DrawStage();
}

void StageFrame(bool draw, void (*update)()) {
    if (draw) {
        RenderClear(0.2f, 0.2f, 0.2f);
    }
    if (!ReplayStageTick()) return;
    RecordStageTick();
    if (update)
        update();
    else
        UpdateStage();
    if (draw) DrawStage();
    FinishStageTick();
}

void InstallLevelPictureLoading() {
    SetLevelPicturesHook([](const std::vector<std::string>& pictures) {
        if (!VideoReady()) return;  // a windowless run draws nothing
        for (const std::string& picture : pictures) LoadTexture(picture);
    });
}

void FinishStageTick() {
    if (stage.state < 1000) return;
    stage_active = false;
    if (ReplayPlaying()) {  // watching a replay keeps no time and records nothing
        FinishPlayback();
        return;
    }
    int left = StageTimeLimitMs() - stage.elapsed_ms;
    // Levels outside the table (only a hand-made level file can give one) keep no time.
    const bool better = stage.level >= 1 && stage.level <= kLevelCount && left > ClearTimes[stage.level - 1];
    if (better) ClearTimes[stage.level - 1] = left;
    const bool clear = stage.state == CompleteDone;
    FinishRecording(clear ? ReplayResult::Clear : ReplayResult::GameOver, left, clear && better);
}
