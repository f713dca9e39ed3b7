// text.cpp -- glyphs rendered by FreeType into square pages on first use, at the screen's scale, drawn as textured quads.
#include "gfx/text.h"

#include "gfx/texture.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "shell/render.h"

#include <GL/gl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <string>

GlyphFont TextFont;

struct FontFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Size layout = nullptr;      // the font's own size, which gives every advance
    FT_Size raster = nullptr;      // the size glyphs are rendered at: layout itself at step 1
    FT_Size_RequestRec request{};  // the layout's request, scaled for the raster size
    int ascender = 0;              // raster pixels from the top of the cell to the baseline
};

namespace {

// The game's text font: its face name for the substitute, cell height and average width.
constexpr const char* kTextFaceName = "MT たれっぴ";
constexpr int kTextCellHeight = 32;
constexpr int kTextAverageWidth = 16;

void DropRaster(FontFace* f) {
    if (f->raster && f->raster != f->layout) FT_Done_Size(f->raster);
    f->raster = f->layout;
}

void DestroyFace(FontFace* f) {
    if (!f) return;
    if (f->face) {
        DropRaster(f);
        FT_Done_Face(f->face);
    }
    if (f->library) FT_Done_FreeType(f->library);
    delete f;
}

// Pixels from the top of the cell to the baseline at the face's active size.
int AscenderOf(FT_Face face) {
    return static_cast<int>((FT_MulFix(face->ascender, face->size->metrics.y_scale) + 32) >> 6);
}

// The file fontconfig offers in place of the named face, for Japanese text.
// A configuration of our own, destroyed afterwards, leaves no global state behind.
bool SubstituteFile(const char* faceName, std::string& file, int& index) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    bool found = false;
    if (FcPattern* pattern = FcPatternCreate()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
            if (found) {
                file = reinterpret_cast<const char*>(path);
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

FontFace* OpenFace(std::string_view fontFile, const char* faceName, int height, int width) {
    auto* f = new FontFace;
    if (FT_Init_FreeType(&f->library)) {
        f->library = nullptr;
        DestroyFace(f);
        return nullptr;
    }
    if (fontFile.empty() || FT_New_Face(f->library, NativePath(fontFile).c_str(), 0, &f->face)) {
        f->face = nullptr;
        std::string file;
        int index = 0;
        if (!SubstituteFile(faceName, file, index) || FT_New_Face(f->library, file.c_str(), index, &f->face)) {
            f->face = nullptr;
            DestroyFace(f);
            return nullptr;
        }
    }
    FT_Face face = f->face;
    // The height is the cell (ascender plus descender); the width is the
    // average character width, which a cell request measures against the
    // widest advance, so scale the request by their ratio.
    FT_Long requestWidth = 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (width > 0 && os2 && os2->xAvgCharWidth > 0 && face->max_advance_width > 0)
        requestWidth = static_cast<FT_Long>(width) * 64 * face->max_advance_width / os2->xAvgCharWidth;
    FT_Size_RequestRec& request = f->request;
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    request.width = requestWidth;
    request.height = static_cast<FT_Long>(height) * 64;
    if (!FT_IS_SCALABLE(face) || FT_Request_Size(face, &request)) {
        DestroyFace(f);
        return nullptr;
    }
    f->layout = f->raster = face->size;
    f->ascender = AscenderOf(face);
    return f;
}

// Makes the raster size `step` times the layout's; false (raster = layout)
// when the face cannot take it.
bool SetRasterStep(FontFace* f, float step) {
    DropRaster(f);
    FT_Activate_Size(f->layout);
    f->ascender = AscenderOf(f->face);
    if (step == 1) return true;
    FT_Size size = nullptr;
    if (FT_New_Size(f->face, &size)) return false;
    FT_Activate_Size(size);
    FT_Size_RequestRec request = f->request;
    request.width = static_cast<FT_Long>(std::lround(static_cast<double>(request.width) * step));
    request.height = static_cast<FT_Long>(std::lround(static_cast<double>(request.height) * step));
    if (FT_Request_Size(f->face, &request)) {
        FT_Done_Size(size);
        FT_Activate_Size(f->layout);
        return false;
    }
    f->raster = size;
    f->ascender = AscenderOf(f->face);
    return true;
}

// The width a code unit takes in a line at the font's own size, in whole pixels:
// its advance (0 when it has none) plus one pixel of gap, cut at a page's width.
// Drawn text and TextMeasure both lay out by it.
int LayoutCellWidth(const FontFace* f, char16_t code) {
    int advance = 0;
    if (f && f->face) {
        FT_Activate_Size(f->layout);
        if (!FT_Load_Char(f->face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP))
            advance = static_cast<int>(std::max<FT_Pos>(0, (f->face->glyph->advance.x + 32) >> 6));
        FT_Activate_Size(f->raster);
    }
    return std::min(advance + 1, kGlyphPageSize - 1);
}

// Draws one code unit in white with its pen at (penX, penY) into the page at
// the raster size, the coverage going into the colour bytes of each pixel.
// Ink stays inside the glyph's own cell of cellW x cellHeight so that no glyph
// leaks into a neighbour's rectangle.
void RenderCodeUnit(GlyphFont& font, DibImage& page, char16_t code, int penX, int penY, int cellW) {
    if (!font.face || !font.face->face) return;
    FT_Face face = font.face->face;
    FT_Activate_Size(font.face->raster);
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP)) return;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return;
    const FT_Bitmap& bm = slot->bitmap;
    if (!bm.buffer || (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO)) return;
    const int clipLeft = std::max(penX, 0), clipTop = std::max(penY, 0);
    const int clipRight = std::min(penX + cellW, page.w);
    const int clipBottom = std::min(penY + font.cellHeight, page.h);
    const int x0 = penX + slot->bitmap_left;
    const int y0 = penY + font.face->ascender - slot->bitmap_top;
    const unsigned char* top = bm.pitch < 0 ? bm.buffer - static_cast<ptrdiff_t>(bm.pitch) * (bm.rows - 1) : bm.buffer;
    for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
        const int y = y0 + r;
        if (y < clipTop || y >= clipBottom) continue;
        const unsigned char* src = top + static_cast<ptrdiff_t>(bm.pitch) * r;
        uint8_t* dst = page.Row(y);
        for (int c = 0; c < static_cast<int>(bm.width); ++c) {
            const int x = x0 + c;
            if (x < clipLeft || x >= clipRight) continue;
            const uint8_t coverage =
                bm.pixel_mode == FT_PIXEL_MODE_GRAY ? src[c] : ((src[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0);
            uint8_t* p = dst + 4 * x;
            const uint8_t v = std::max(p[0], coverage);
            p[0] = p[1] = p[2] = v;
        }
    }
}

// Sizes that follow from the font's height and step.
void SetCellSizes(GlyphFont& font) {
    font.pageSize = static_cast<int>(std::ceil(kGlyphPageSize * font.step));
    font.cellHeight = std::min(static_cast<int>(std::ceil(font.fontHeight * font.step)), font.pageSize - 2);
}

// Drops every page and record; the face stays.
void DropPages(GlyphFont& font) {
    for (const GlyphPage& page : font.pages) glDeleteTextures(1, &page.texture);
    font.pages.clear();
    // Records point into the pages, so they go with them.
    font.glyphs.clear();
    font.penX = font.penY = font.nextX = font.nextY = font.rowTop = 0;
}

void UploadPage(const GlyphPage& page) {
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (page.image.bits)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, page.image.w, page.image.h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     page.image.bits);
}

}  // namespace

float TextStepFor(float scale) {
    float step = kTextSteps[0];
    for (float s : kTextSteps)
        if (s <= scale) step = s;
    return step;
}

void CreateGlyphFont(GlyphFont& font, std::string_view fontFile, const char* faceName, int height, int width) {
    ReleaseFont(font);
    // A cell taller than a page could not hold a single row.
    font.fontHeight = std::clamp(height, 1, kGlyphPageSize - 2);
    font.face = OpenFace(fontFile, faceName, font.fontHeight, width);
    if (font.face && !SetRasterStep(font.face, font.step)) font.step = 1;
    SetCellSizes(font);
    AddGlyphPage(font);
}

void CreateTextFont() {
    CreateGlyphFont(TextFont, RegisteredFontFile(), kTextFaceName, kTextCellHeight, kTextAverageWidth);
}

bool SetFontScale(GlyphFont& font, float scale) {
    const float step = TextStepFor(scale);
    if (step == font.step) return false;
    font.step = step;
    if (font.face && !SetRasterStep(font.face, step)) font.step = 1;
    if (font.pages.empty() && !font.face) return true;  // not made yet: made at this step
    DropPages(font);
    SetCellSizes(font);
    AddGlyphPage(font);
    return true;
}

void AddGlyphPage(GlyphFont& font) {
    GlyphPage page;
    Create(page.image, font.pageSize, font.pageSize, 32);
    glGenTextures(1, &page.texture);
    font.pages.push_back(std::move(page));
}

GlyphRecord GetGlyph(GlyphFont& font, char16_t code) {
    GlyphRecord& record = font.glyphs[code];
    if (record.bottom != 0) return record;
    if (font.pages.empty()) AddGlyphPage(font);

    // The layout is the font's own size; the cell is that scaled by the step.
    // A glyph wider than a whole row keeps what fits instead of opening pages forever.
    const int width = LayoutCellWidth(font.face, code);
    const int cellW = std::min(static_cast<int>(std::ceil(width * font.step)), font.pageSize - 1);
    if (font.penX + cellW >= font.pageSize) {
        // The glyph does not fit on this row: start a new row, or a new page
        // when the row after it would not fit either.
        const int oldRowTop = font.rowTop;
        font.rowTop = oldRowTop + font.cellHeight + 1;
        if (oldRowTop + 2 * font.cellHeight + 2 >= font.pageSize) {
            AddGlyphPage(font);
            font.rowTop = 1;
        }
        font.penX = 1;
        font.penY = font.rowTop;
    }
    GlyphPage& page = font.pages.back();
    RenderCodeUnit(font, page.image, code, font.penX, font.penY, cellW);
    font.nextX = font.penX + cellW;
    font.nextY = font.penY;

    record.page = static_cast<int>(font.pages.size()) - 1;
    record.left = font.penX;
    record.top = font.nextY;
    record.right = font.nextX;
    record.bottom = font.nextY + font.cellHeight;
    record.width = width;

    // The coverage becomes every byte of the pixel, the alpha texel included.
    for (int y = record.top; y < std::min(record.bottom, page.image.h); ++y) {
        uint8_t* row = page.image.Row(y);
        for (int x = record.left; x < record.right; ++x) {
            uint8_t* p = row + 4 * x;
            p[1] = p[2] = p[3] = p[0];
        }
    }
    font.penX = font.nextX;
    font.penY = font.nextY;
    UploadPage(page);
    return record;
}

void ReloadFontPages(GlyphFont& font) {
    for (const GlyphPage& page : font.pages) UploadPage(page);
}

void ReleaseFont(GlyphFont& font) {
    DropPages(font);
    DestroyFace(font.face);
    font.face = nullptr;
}

void DrawText(int halign, int valign, GlyphFont& font, std::u16string_view text, float x, float y) {
    text = text.substr(0, text.find(u'\0'));
    if (text.empty()) return;
    // Sizes come from the layout, texels from the page: a step changes how
    // sharp a line is, never where it lies or how long it is.
    const float scale = font.drawHeight / static_cast<float>(font.fontHeight);
    float dx = 0;
    if (halign == 1 || halign == 2) {
        float width = 0;
        for (char16_t code : text) width += scale * static_cast<float>(GetGlyph(font, code).width);
        dx = halign == 1 ? -width : -width / 2;
    }
    float dy = 0;
    if (valign == 1 || valign == 2) {
        dy = -scale * static_cast<float>(font.fontHeight);
        if (valign == 2) dy /= 2;
    }
    float cx = x + dx;
    const float cy = y + dy;
    const float texel = 1.0f / static_cast<float>(font.pageSize);
    const float h = scale * static_cast<float>(font.fontHeight);
    const float texelsHigh = static_cast<float>(font.fontHeight) * font.step;
    int boundPage = -1;  // glyphs of one page share a binding
    for (char16_t code : text) {
        const size_t known = font.glyphs.size();
        const GlyphRecord g = GetGlyph(font, code);
        const bool hasPage = g.page >= 0 && static_cast<size_t>(g.page) < font.pages.size();
        // A glyph rendered just now bound its page for the upload, which may not be ours.
        if (g.page != boundPage || font.glyphs.size() != known) {
            BindTexture(hasPage ? font.pages[static_cast<size_t>(g.page)].texture : 0);
            boundPage = g.page;
        }
        const float w = scale * static_cast<float>(g.width);
        const float texelsWide =
            std::min(static_cast<float>(g.width) * font.step, static_cast<float>(g.right - g.left));
        const float s0 = g.left * texel, s1 = (g.left + texelsWide) * texel;
        const float t0 = g.top * texel, t1 = (g.top + texelsHigh) * texel;
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(s0, t0);
        glVertex3f(cx, cy, 0);
        glTexCoord2f(s1, t0);
        glVertex3f(cx + w, cy, 0);
        glTexCoord2f(s0, t1);
        glVertex3f(cx, cy + h, 0);
        glTexCoord2f(s1, t1);
        glVertex3f(cx + w, cy + h, 0);
        glEnd();
        cx += w;
    }
}

void DrawTextAt(std::u16string_view text, float x, float y, int halign, int valign) {
    DrawText(halign, valign, TextFont, text, x, y);
}

void DrawShadowText(int halign, std::u16string_view text, float x, float y, float r, float g, float b) {
    glColor4f(0, 0, 0, 1);
    DrawText(halign, 0, TextFont, text, x - 1, y - 1);
    DrawText(halign, 0, TextFont, text, x + 1, y + 1);
    glColor4f(r, g, b, 1);
    DrawText(halign, 0, TextFont, text, x, y);
}

void SetTextSize(float size) { TextFont.drawHeight = size; }

TextMeasure::TextMeasure(std::string_view fontFile)
    : face_(OpenFace(fontFile, kTextFaceName, kTextCellHeight, kTextAverageWidth)) {}

TextMeasure::~TextMeasure() { DestroyFace(face_); }

float TextMeasure::Width(std::u16string_view text, float size) {
    text = text.substr(0, text.find(u'\0'));
    int cells = 0;
    for (char16_t code : text) {
        auto [it, added] = cells_.try_emplace(code, 0);
        if (added) it->second = LayoutCellWidth(face_, code);
        cells += it->second;
    }
    return size / static_cast<float>(kTextCellHeight) * static_cast<float>(cells);
}

bool TextMeasure::HasGlyph(char16_t code) const { return face_ && FT_Get_Char_Index(face_->face, code) != 0; }
