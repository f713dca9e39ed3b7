// pause_test.cpp -- the pause's rule tick by tick: what pauses, what resumes, and what a resuming click may not leak.
#include "frontend/pause.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One frame of the pause case: the inputs (pause key, window in the background, button held, and
// whether a level is running) and the step expected from them.
struct Tick {
    bool key = false, background = false, down = false;
    bool level = true;  // false: a title tick
    PauseStep step;
};

// Short aliases so that each tick in the table reads as a single brace group.
constexpr PauseStep Play = PauseStep::Play, Enter = PauseStep::Enter, Stay = PauseStep::Stay, Leave = PauseStep::Leave;

// Readable names for failure messages. "?" is only reached by a value outside the four listed.
const char* Name(PauseStep s) {
    switch (s) {
        case PauseStep::Play:
            return "Play";
        case PauseStep::Enter:
            return "Enter";
        case PauseStep::Stay:
            return "Stay";
        case PauseStep::Leave:
            return "Leave";
    }
    return "?";
}

}  // namespace

// Each case gets a fresh PauseControl and runs its ticks in order, because what a tick returns
// depends on the ticks before it.
TEST(PauseControl, WhatPausesAndWhatResumes) {
    const struct {
        const char* what;
        std::vector<Tick> ticks;
    } cases[] = {
        {"P pauses, P resumes",
         {{.step = Play}, {.key = true, .step = Enter}, {.step = Stay}, {.key = true, .step = Leave}, {.step = Play}}},
        {"a click resumes on its release, never on its press",
         {{.key = true, .step = Enter},
          {.step = Stay},
          {.down = true, .step = Stay},
          {.down = true, .step = Stay},
          {.step = Leave},
          {.step = Play}}},
        {"a button held into the pause counts only after it was let go",
         {{.key = true, .down = true, .step = Enter},
          {.down = true, .step = Stay},
          {.step = Stay},
          {.down = true, .step = Stay},
          {.step = Leave}}},
        {"losing the focus pauses once, not for as long as it lasts",
         {{.step = Play},
          {.background = true, .step = Enter},
          {.background = true, .step = Stay},
          {.background = true, .down = true, .step = Stay},
          {.background = true, .step = Leave},
          {.background = true, .step = Play},
          {.step = Play},
          {.background = true, .step = Enter}}},
        {"P while in the background still counts",
         {{.background = true, .level = false, .step = Play},
          {.key = true, .background = true, .step = Enter},
          {.key = true, .background = true, .step = Leave}}},
        {"a window in the background since the title plays on",
         {{.background = true, .level = false, .step = Play}, {.background = true, .step = Play}}},
        {"the title never pauses, and forgets a pause",
         {{.key = true, .level = false, .step = Play},
          {.key = true, .step = Enter},
          {.level = false, .step = Play},
          {.step = Play}}},
    };
    for (const auto& c : cases) {
        PauseControl pause;
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            const Tick& t = c.ticks[i];
            // The three inputs go in as one braced argument, and the level flag goes in on its
            // own.
            const PauseStep got = pause.Step({t.key, t.background, t.down}, t.level);
            EXPECT_EQ(got, t.step) << c.what << ", tick " << i << ": " << Name(got) << " instead of " << Name(t.step);
            // Paused() must hold exactly on Enter and Stay ticks. On a Leave tick it already reads
            // false.
            EXPECT_EQ(pause.Paused(), got == Enter || got == Stay) << c.what << ", tick " << i;
        }
    }
}
