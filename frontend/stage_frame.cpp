// stage_frame.cpp -- the frame function's stage branch, which keeps the best time left per level.
#include "frontend/frontend.h"
#include "frontend/save.h"
#include "shell/render.h"
#include "stage/stage.h"

void StageFrame(bool draw, void (*update)()) {
    if (draw) {
        RenderClear(0.2f, 0.2f, 0.2f);
    }
    if (update)
        update();
    else
        UpdateStage();
    if (draw) DrawStage();
    FinishStageTick();
}

void FinishStageTick() {
    if (stage.state < 1000) return;
    stage_active = false;
    int left = StageTimeLimitMs() - stage.elapsed_ms;
    // Levels outside the table (only a hand-made level file can give one) keep no time.
    if (stage.level >= 1 && stage.level <= 6 && left > ClearTimes[stage.level - 1]) ClearTimes[stage.level - 1] = left;
}
