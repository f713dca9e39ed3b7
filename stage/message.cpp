// message.cpp -- the stage's message queue: timed area lines and actors' remarks.
#include "stage/message.h"

#include "datatree/datatree.h"
#include "platform/text.h"
#include "stage/stage.h"

#include <algorithm>

// Longest text the conversion buffer takes, in UTF-16 code units.
constexpr size_t kMessageMaxUnits = 512;

void QueueMessage(std::string_view cp932) {
    // The text is a C string to the conversion: a zero byte ends it, as it ends a drawn text.
    cp932 = cp932.substr(0, cp932.find('\0'));
    if (cp932.empty()) return;
    QueueLine(Cp932ToUtf16(cp932));
}

void QueueLine(std::u16string line) {
    line.resize(std::min(line.size(), line.find(u'\0')));
    if (line.empty() || line.size() > kMessageMaxUnits) return;
    stage.messages.push_back(std::move(line));
}

void QueueMessage(std::u16string text) { stage.messages.push_back(std::move(text)); }

void ClearMessages() { stage.messages.clear(); }

void TimedMessages() {
    int t = stage.area_ms;
    int kPrev = (t - kStageTickMs) / 1000;
    int kNow = t / 1000;
    if (kPrev == kNow || kPrev < 0) return;
    if (stage.area_lines) {
        if (static_cast<size_t>(kPrev) < stage.area_lines->size()) QueueLine((*stage.area_lines)[kPrev]);
        return;
    }
    DataValue*& lines = memberOf(stage.area_tree.slot(), "messages");
    if (static_cast<unsigned>(kPrev) >= lines->size()) return;
    QueueMessage(lines->at(static_cast<unsigned>(kPrev))->text());
}

void MessageCountdown() {
    if (stage.message_ms < 0 && !stage.messages.empty()) {
        stage.messages.pop_front();
        stage.message_ms = kMessageShowMs;
    }
    if (stage.messages.empty()) stage.message_ms = kMessageShowMs;
}
