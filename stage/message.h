// message.h -- the message queue of the stage and the window that shows its front entry.
#pragma once
#include <string>
#include <string_view>

// Converts CP932 text to UTF-16 and appends it; empty, unconvertible or over
// 512 code units queues nothing.
void QueueMessage(std::string_view cp932);
// Appends wide text directly (actors, the game-over line).
void QueueMessage(std::u16string text);
// Empties the queue.
void ClearMessages();
// One tick of the area's timed lines (uses area_ms before the tick's 20 ms).
void TimedMessages();
// One tick of the display countdown (after message_ms has been lowered).
void MessageCountdown();
// Draws face, frame and the front entry (needs a GL context).
void DrawMessageWindow();
