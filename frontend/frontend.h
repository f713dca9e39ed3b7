// frontend.h -- the frame function the main loop calls every tick, the title screen it shows, and the game's window.
#pragma once
#include <string>
#include <string_view>

// Shows the title screen or runs the active stage for one tick.
void FrontEndFrame();
// The stage branch of the frame function: clear, UpdateStage, DrawStage (when
// draw is true), then FinishStageTick.
void StageFrame(bool draw = true);
// The stage's frame as it stands, without a tick: clear and DrawStage.
void DrawStageFrame();
// Over the frame: the picture dimmed and "PAUSE" in the middle.
void DrawPauseOverlay();
// Lets the stage hand every starting level's pictures to the texture cache,
// so that no enemy's first appearance waits for its pictures to load.
void InstallLevelPictureLoading();
// The game's window as the settings file remembers it (fitted to the desktop,
// resizable), opened through InitVideo: the game's video phase.
void OpenGameWindow();
// Writes the window's size and full screen into the settings when they
// changed, then ShutdownVideo.
void CloseGameWindow();
// On leaving the stage (state 1000 or more): clear stage_active and keep the
// time left in ClearTimes when it beats the stored entry.
void FinishStageTick();
// Draws and runs the title screen for one tick.
void TitleFrame();

// Whether this tick's mouse position lies in the rectangle, edges included.
bool HitTest(float x, float y, float w, float h);

// Menu entries: each draws itself at row y and returns true when the left
// button was released over it this tick.
bool DifficultyItem(std::u16string_view text, float y);
bool CreditItem(std::u16string_view text, float y);
bool ScreenSwitchItem(std::u16string_view text, float y);

// "のこりTIME%dでクリアずみ" for a stored time: whole seconds, truncated toward zero.
std::u16string ClearTimeText(int ms);

// Difficulty names in level order: entry i starts level i + 1.
extern const std::u16string_view kDifficultyNames[6];

// One credit line of the title screen and the address it opens.
struct CreditLine {
    std::u16string_view text;
    const char* url;  // a web address, or a file under the run directory ("data/...")
};
extern const CreditLine kCreditLines[3];

// Cursor shape the entries ask for this tick: 1 the arrow, 2 the pointing hand.
enum CursorKind : int { CURSOR_ARROW = 1, CURSOR_POINT = 2 };
extern int cursor_kind;
