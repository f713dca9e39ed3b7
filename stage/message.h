// message.h -- the message queue of the stage and the window that shows its front entry.
#pragma once
#include <string>
#include <string_view>

// The window shows the front line unwrapped at this size, from its left edge to
// the frame's right end; a longer line runs past the frame.
constexpr float kMessageTextSize = 32;
constexpr float kMessageTextLeft = 90;
constexpr float kMessageFrameRight = 635;

// Converts CP932 text to UTF-16 and appends it; empty, unconvertible or over
// 512 code units queues nothing.
void QueueMessage(std::string_view cp932);
// Appends wide text directly (actors, the game-over line).
void QueueMessage(std::u16string text);
// Appends a line of a level's text as the CP932 overload does: cut at a zero,
// nothing queued when empty or over 512 code units.
void QueueLine(std::u16string line);
// Empties the queue.
void ClearMessages();
// One tick of the area's timed lines (uses area_ms before the tick's 20 ms).
void TimedMessages();
// One tick of the display countdown (after message_ms has been lowered).
void MessageCountdown();
// Draws face, frame and the front entry (needs a GL context).
void DrawMessageWindow();
