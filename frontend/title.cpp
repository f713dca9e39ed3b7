// title.cpp -- the frame function, the title screen and its immediate-mode menu entries.
#include "frontend/frontend.h"

#include "audio/audio.h"
#include "frontend/pause.h"
#include "frontend/recording.h"
#include "frontend/save.h"
#include "frontend/settings.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "language/language.h"
#include "platform/links.h"
#include "shell/input.h"
#include "shell/render.h"
#include "shell/video.h"
#include "stage/stage.h"
#include "world/assets.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

// The music is heard through the TimGM6mb soundfont and every sound effect is made
// with SoX; the rest of data/ is our own but the font, whose licence is in
// data/CREDITS.md. The makers have no web page, so their line opens that file.
const char* const kCreditLinks[kCreditCount] = {
    "data/CREDITS.md",
    "https://packages.debian.org/timgm6mb-soundfont",
    "https://sourceforge.net/projects/sox/",
};

int cursor_kind = CURSOR_ARROW;

namespace {

struct Colour {
    float r, g, b;
};

// The look of one kind of menu entry: where it is hit, where and how it is drawn.
struct EntryStyle {
    float hitX, hitW;
    int halign;
    float textX;
    Colour rest, hot;
};

constexpr EntryStyle kDifficultyStyle{100, 500, 1, 600, {0.6f, 0.6f, 1.0f}, {0.25f, 0.25f, 1.0f}};
constexpr EntryStyle kCreditStyle{100, 500, 1, 600, {0.6f, 1.0f, 0.6f}, {0.5f, 1.0f, 0.25f}};
constexpr EntryStyle kSwitchStyle{50, 300, 0, 50, {0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f}};
constexpr EntryStyle kLanguageStyle{16, 160, 0, 16, kSwitchStyle.rest, kSwitchStyle.hot};
constexpr float kEntryTextSize = 24;
constexpr float kHeadingSize = 32;
constexpr float kClearTimeX = 16;

bool MenuEntry(const EntryStyle& style, std::u16string_view text, float y) {
    RenderBlend(1);
    SetTextSize(kEntryTextSize);
    const bool over = HitTest(style.hitX, y, style.hitW, 24);
    const bool down = MouseButtonAgo(MOUSE_LEFT, 0);
    float shift = 0;
    Colour c = style.rest;
    if (over) {
        cursor_kind = CURSOR_POINT;
        shift = down ? 2.0f : 1.0f;  // pressed looks pushed further in than hovered
        c = style.hot;
    }
    DrawShadowText(style.halign, text, style.textX + shift, y + shift, c.r, c.g, c.b);
    // Released over the entry this tick, wherever the press began.
    return over && !down && MouseButtonAgo(MOUSE_LEFT, 1);
}

// A pointing hand, 16 x 16: X black, . white, blank see-through.
constexpr const char* kHandArt[16] = {
    "     XX         ", "    X..X        ", "    X..X        ", "    X..X        ",
    "    X..XXX      ", "    X..X..XXX   ", "    X..X..X..XX ", " XX X..X..X..X.X",
    "X..XX........X.X", "X...X..........X", " X.............X", "  X............X",
    "  X...........X ", "   X..........X ", "    X........X  ", "    XXXXXXXXXX  ",
};

SDL_Cursor* HandCursor() {
    static SDL_Cursor* hand = [] {
        uint8_t data[32] = {}, mask[32] = {};
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col) {
                const char ch = kHandArt[row][col];
                const int byte = row * 2 + col / 8;
                const uint8_t bit = static_cast<uint8_t>(0x80 >> (col % 8));
                if (ch == 'X') data[byte] |= bit;
                if (ch != ' ') mask[byte] |= bit;
            }
        return SDL_CreateCursor(data, mask, 16, 16, 5, 0);
    }();
    return hand;
}

// Shows the shape the entries asked for: only with a window, and only when SDL
// holds another cursor, so a steady hover costs nothing.
void ApplyCursor() {
    if (!SDL_GetVideoSurface()) return;
    static SDL_Cursor* const arrow = SDL_GetCursor();  // the default, taken before any change
    SDL_Cursor* want = cursor_kind == CURSOR_POINT ? HandCursor() : arrow;
    if (want && SDL_GetCursor() != want) SDL_SetCursor(want);
}

// Web addresses go to the browser as they are; a file of ours is opened by its full path.
void OpenCredit(const char* link) {
    std::string target = link;
    if (target.find("://") == std::string::npos) {
        std::error_code ec;
        const auto full = std::filesystem::absolute(target, ec);
        if (!ec) target = full.string();
    }
    OpenLink(target);
}

void ClearTitle() {
    RenderClear(0.99f, 0.99f, 0.99f);
    RenderColor(1, 1, 1, 1);
    RenderBlend(1);
}

void DrawTitlePicture() {
    BindTexture(LoadTexture(kPictureTitle));
    RenderTexturedQuad({{64, 224}, {320, 224}, {64, 480}, {320, 480}}, 0);
}

// Shows the language the switch leads to and keeps the choice in the settings file.
void SwitchLanguage() {
    const std::string code = NextLanguage();
    UseLanguage(code);
    Settings settings = LoadSettings();
    settings.language = code;
    SaveSettings(settings);
}

}  // namespace

std::u16string ClearTimeText(int ms) {
    long long seconds = ms / 1000;  // truncates toward zero, so -999 .. 999 all read 0
    std::u16string digits;
    const bool negative = seconds < 0;
    unsigned long long v = negative ? static_cast<unsigned long long>(-seconds) : seconds;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v);
    if (negative) digits.insert(digits.begin(), u'-');
    std::u16string text = CurrentText().clearTime;
    const size_t at = text.find(u"%d");
    if (at != std::u16string::npos) text.replace(at, 2, digits);
    return text;
}

bool HitTest(float x, float y, float w, float h) {
    const Vec2 m = MousePosAgo(0);
    return x <= m.x && m.x <= x + w && y <= m.y && m.y <= y + h;
}

bool DifficultyItem(std::u16string_view text, float y) { return MenuEntry(kDifficultyStyle, text, y); }
bool CreditItem(std::u16string_view text, float y) { return MenuEntry(kCreditStyle, text, y); }
bool ScreenSwitchItem(std::u16string_view text, float y) { return MenuEntry(kSwitchStyle, text, y); }
bool LanguageItem(std::u16string_view text, float y) { return MenuEntry(kLanguageStyle, text, y); }

TextRoom TitleRoom(TextPlace place) {
    auto entry = [](const EntryStyle& s) { return TextRoom{kEntryTextSize, s.hitX, s.hitX + s.hitW}; };
    switch (place) {
        case TextPlace::Heading:
            return {kHeadingSize, 0, 640};
        case TextPlace::Difficulty:
            return entry(kDifficultyStyle);
        case TextPlace::ClearTime:
            return {kEntryTextSize, kClearTimeX, kDifficultyStyle.textX};
        case TextPlace::ScreenSwitch:
            return entry(kSwitchStyle);
        case TextPlace::LanguageName:
            return entry(kLanguageStyle);
        case TextPlace::Credit:
            return entry(kCreditStyle);
        default:
            return {};
    }
}

void TitleFrame() {
    ClearTitle();

    // The switch is drawn first: after a click the frame starts again in the new language.
    if (NextLanguage() != CurrentLanguage() && LanguageItem(NextLanguageName(), 8)) {
        SwitchLanguage();
        ClearTitle();
        LanguageItem(NextLanguageName(), 8);  // released this tick too: the frame's one switch is done
    }

    DrawTitlePicture();

    const GameText& words = CurrentText();
    SetTextSize(kHeadingSize);
    DrawShadowText(2, words.heading, 320, 62, 1.0f, 0.5f, 0.5f);

    int chosen = 0;
    for (int i = 0; i < 6; ++i) {
        const float y = 128.0f + 26.0f * i;
        // The harder levels open one by one as the level before is cleared.
        if ((i < 3 || ClearTimes[i - 1] != 0) && DifficultyItem(words.difficulty[i], y)) chosen = i + 1;
        if (ClearTimes[i] != 0) DrawShadowText(0, ClearTimeText(ClearTimes[i]), kClearTimeX, y, 1, 0, 0);
    }
    if (chosen) {
        PlaySound(kSoundBell);
        BeginRecording(chosen);
        StartLevel(chosen);
        stage_active = true;
    }

    if (ScreenSwitchItem(words.screenSwitch, 300)) ToggleFullscreen();

    for (int i = 0; i < kCreditCount; ++i)
        if (CreditItem(words.credits[i], 360.0f + 40.0f * i)) OpenCredit(kCreditLinks[i]);
}

void FrontEndFrame() {
    cursor_kind = CURSOR_ARROW;
    StartLoadedReplay();
    if (!stage_active) {
        TitlePauseTick();
        TitleFrame();
    } else {
        PausableStageFrame();
    }
    ApplyCursor();
}
