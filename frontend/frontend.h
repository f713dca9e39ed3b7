// frontend.h -- the frame function the main loop calls every tick, the title screen it shows, and the game's window.
#pragma once
#include <string>
#include <string_view>
#include "language/language.h"

// Shows the title screen or runs the active stage for one tick (a replay's
// mouse in place of the real one while a replay plays).
void FrontEndFrame();
// The stage branch of the frame function: clear, a replay's mouse in place of
// the real one (or the replay's end), the tick's mouse into the recording,
// UpdateStage, DrawStage (when draw is true), then FinishStageTick. A tool that
// times the simulation alone passes its own wrapper of UpdateStage as update.
void StageFrame(bool draw = true, void (*update)() = nullptr);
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
// On leaving the stage (state 1000 or more): clear stage_active, keep the time
// left in ClearTimes when it beats the stored entry and write the level's
// replay; while a replay plays, neither.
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
// The language switch at the top left, drawn as the display switch is.
bool LanguageItem(std::u16string_view text, float y);

// The current language's clear-time text for a stored time ("のこりTIME%dでクリアずみ"):
// whole seconds, truncated toward zero, in place of its "%d".
std::u16string ClearTimeText(int ms);

// The room a title text has: the size it is drawn at and the pixels from left to
// right it may fill (an entry's hit box; the window for the heading). A clear
// time starts at `left` and must end before its row's difficulty name begins.
struct TextRoom {
    float size = 0, left = 0, right = 0;
};
// The room of a title text; all zero for places off the title.
TextRoom TitleRoom(TextPlace place);

// The address each credit line opens: a web address, or a file under the run directory ("data/...").
extern const char* const kCreditLinks[kCreditCount];

// Cursor shape the entries ask for this tick: 1 the arrow, 2 the pointing hand.
enum CursorKind : int { CURSOR_ARROW = 1, CURSOR_POINT = 2 };
extern int cursor_kind;
