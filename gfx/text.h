// text.h -- text drawn from glyphs rendered on demand into square alpha texture pages, sharp at the screen's scale.
#pragma once
#include <map>
#include <string_view>
#include <vector>
#include "gfx/image.h"

struct GlyphRecord {
    int page = 0;
    // The glyph's cell on its page in page pixels; right and bottom exclusive; bottom 0: not rendered.
    int left = 0, top = 0, right = 0, bottom = 0;
    // The cell's width in the layout, in pixels of the font's own size whatever
    // the step: lines measure and align the same at every scale.
    int width = 0;
};

struct GlyphPage {
    DibImage image;        // pageSize square at 32 bits; every byte of a glyph pixel holds its coverage
    unsigned texture = 0;  // OpenGL texture name
};

struct FontFace;  // the font service's face, private to the renderer

// Glyphs are rendered at `step` times the font's size, into pages `step`
// times as large, and drawn at the size the layout gives them: at a screen
// scale of 2, step 2 puts one texel on each pixel.
struct GlyphFont {
    FontFace* face = nullptr;
    std::vector<GlyphPage> pages;  // the last one is being filled
    std::map<char16_t, GlyphRecord> glyphs;
    int penX = 0, penY = 0;    // where the next glyph goes in the last page
    int nextX = 0, nextY = 0;  // where the last glyph ended
    int rowTop = 0;
    int fontHeight = 32;    // the cell's height in the layout
    float drawHeight = 32;  // on-screen height; glyphs scale by drawHeight / fontHeight
    float step = 1;         // one of kTextSteps
    int pageSize = 256;     // kGlyphPageSize times the step
    int cellHeight = 32;    // the rendered cell's height: fontHeight times the step, rounded up
};

constexpr int kGlyphPageSize = 256;
// The sizes text is rendered at, as multiples of its own: few, so that a
// window dragged wider rebuilds the pages only now and then.
constexpr float kTextSteps[] = {1, 1.5f, 2, 3, 4};
// The step at or below a screen scale (window pixels per logical pixel); 1 below 1.
float TextStepFor(float scale);

// The game's one font.
extern GlyphFont TextFont;

// Opens the face from fontFile (a game name; when it cannot be opened,
// fontconfig's substitute for faceName with lang=ja) at cell height `height`
// and average width `width`, and adds the first page. A font with no face
// still works and draws nothing.
void CreateGlyphFont(GlyphFont& font, std::string_view fontFile, const char* faceName, int height, int width);
// TextFont from the registered font file, face "MT たれっぴ", 32 x 16.
void CreateTextFont();
GlyphRecord GetGlyph(GlyphFont& font, char16_t code);
void AddGlyphPage(GlyphFont& font);
void ReloadFontPages(GlyphFont& font);
// Renders from now on at the step for this screen scale: when the step
// changes, the pages and records go and glyphs are rendered again as they are
// drawn. A font not made yet is made at that step. True when the step changed.
bool SetFontScale(GlyphFont& font, float scale);
// Deletes the page textures and images, the glyph records and the face.
void ReleaseFont(GlyphFont& font);

// halign 0 left edge at x, 1 right edge at x, 2 centred; valign 0 top at y,
// 1 bottom at y, 2 centred. Text stops at the first zero code unit. Uses the
// current colour; the caller enables blending.
void DrawText(int halign, int valign, GlyphFont& font, std::u16string_view text, float x, float y);
void DrawTextAt(std::u16string_view text, float x, float y, int halign, int valign);
// Black at (x - 1, y - 1) and (x + 1, y + 1), then (r, g, b) at (x, y); valign 0.
void DrawShadowText(int halign, std::u16string_view text, float x, float y, float r, float g, float b);
void SetTextSize(float size);

// Text widths exactly as DrawText lays the game's font out, without a GL context
// or glyph pages: for tools that check texts before the game shows them.
class TextMeasure {
public:
    // The face CreateTextFont opens, from fontFile (a game name or a host path)
    // or, when that cannot be opened, fontconfig's substitute.
    explicit TextMeasure(std::string_view fontFile);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;
    // False when no face could be opened (every text is then one pixel per code unit).
    bool HasFace() const { return face_ != nullptr; }
    // Width in pixels of text drawn at height `size` (what DrawText's alignment measures).
    float Width(std::u16string_view text, float size);
    // Whether the face has a glyph of its own for the code unit; without one the
    // font's empty box is drawn.
    bool HasGlyph(char16_t code) const;

private:
    FontFace* face_ = nullptr;
    std::map<char16_t, int> cells_;  // rendered cell width of each code unit measured
};
