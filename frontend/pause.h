// pause.h -- the pause of a running level: what starts and ends it, tick by tick.
#pragma once

// What one tick gives the pause.
struct PauseInput {
    bool key = false;          // P or Pause pressed since the previous tick
    bool background = false;   // the window lacks the input focus or is minimised
    bool buttonsDown = false;  // a mouse button is held now
};

// What the frame function does with a tick of a running level.
enum class PauseStep {
    Play,   // the level runs
    Enter,  // the level runs this tick, then stands still on this frame
    Stay,   // the level stands still
    Leave,  // the last still tick; the level runs again from the next one
};

// P or Pause pauses; so does the window going to the background (losing the
// input focus or being minimised: the change, not the state, so that a game
// that starts behind another window still plays). P, Pause or a click
// resumes; the click is a press and a release both made during the pause, so
// the game never sees it, and a button held since before the pause does not
// count until it has been let go.
class PauseControl {
public:
    // One tick. With levelRunning false (the title) nothing pauses and a pause is forgotten.
    PauseStep Step(const PauseInput& in, bool levelRunning);
    // Ends a pause at once (the level ended on the tick that entered it).
    void Cancel() { paused_ = false; }
    bool Paused() const { return paused_; }

private:
    bool paused_ = false;
    bool wasBackground_ = false;
    bool sawUp_ = false;    // every button was up at some tick of the pause
    bool sawDown_ = false;  // and one went down after that
};

// The stage branch of the frame function with the pause around it: the level
// runs, or stands still under a dimmed copy of its last frame and "PAUSE",
// its clock, mouse history and music held.
void PausableStageFrame();
// The title's ticks: the pause only follows the window there.
void TitlePauseTick();
