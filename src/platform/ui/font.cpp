/*
 * Loads TrueType files, keeps one Font per path, and rasterises glyphs on demand into alpha
 * texture pages. Font::Get finds or loads the font, Atlas picks a FontAtlas for the pixel size,
 * and GetGlyph fills that atlas's pages and returns metrics with texture coordinates. An atlas
 * reads the font's data through a reference, so the Font must outlive any use of its atlases.
 * DecodeUtf8 turns text into the codepoints that GetGlyph and Kerning take.
 */
#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/log.h"
#include "platform/core/process.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform::ui {

// Debian's DejaVu on the desktop; the browser build packs the same files under /fonts.
#ifndef ATELIER_FONT_DIR
#define ATELIER_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif
const char* Font::kRegularPath = ATELIER_FONT_DIR "/DejaVuSans.ttf";
const char* Font::kBoldPath = ATELIER_FONT_DIR "/DejaVuSans-Bold.ttf";

struct Font::Impl {
    // The bytes of the whole file. info points into them, so they must not be changed or moved
    // once it is initialised.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool valid = false;
    std::map<int, std::shared_ptr<FontAtlas>> atlases;
    // Goes up by one on each successful Atlas call and is copied into lastUse, which ranks the
    // atlases by how recently they were asked for.
    uint64_t useClock = 0;
};

namespace {

struct FontStore {
    std::map<std::string, std::shared_ptr<Font>> fonts;
};

FontStore& Store() {
    static FontStore store;
    // A function static, so the callback that empties the store is registered once, on the first
    // call.
    static const bool registered = (AddProcessReset(&store, [] { store.fonts.clear(); }), true);
    (void)registered;
    return store;
}

constexpr int kGlyphPad = 1;  // empty texels around each glyph so bilinear taps stay clean

}  // namespace

Font::Font(std::string p) : impl(std::make_unique<Impl>()), path(std::move(p)) {
    std::ifstream in(path, std::ios::binary);
    if (in) impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl->data.empty()) {
        Log("UI: font file missing or empty: " + path + " (text in it will not draw)");
        return;
    }
    // Index 0 takes the first face, which also covers collection files; a negative offset means
    // the data is not a recognised font.
    int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        Log("UI: not a TrueType font: " + path + " (text in it will not draw)");
        return;
    }
    impl->valid = true;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Get(const std::string& path) {
    auto& fonts = Store().fonts;
    auto it = fonts.find(path);
    if (it != fonts.end()) return it->second;
    std::shared_ptr<Font> font(new Font(path));
    // Stored even when loading failed, so a bad path is read and logged once and later calls get
    // the same invalid Font.
    fonts[path] = font;
    return font;
}

std::shared_ptr<Font> Font::Default(bool bold) {
    return Get(bold ? kBoldPath : kRegularPath);
}

bool Font::Valid() const {
    return impl->valid;
}

std::shared_ptr<FontAtlas> Font::Atlas(int pixelSize) {
    if (!impl->valid) return nullptr;
    // Clamped before the lookup, so sizes 256 and 300 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto& atlases = impl->atlases;
    auto it = atlases.find(pixelSize);
    if (it == atlases.end()) {
        if (atlases.size() >= kMaxAtlases) {
            // Makes room by dropping the atlas requested longest ago. Callers still holding its
            // shared_ptr keep it alive, but a later request for that size builds a new one.
            auto oldest = std::min_element(atlases.begin(), atlases.end(),
                                           [](auto& a, auto& b) { return a.second->lastUse < b.second->lastUse; });
            atlases.erase(oldest);
        }
        it = atlases.emplace(pixelSize, std::make_shared<FontAtlas>(*this, pixelSize)).first;
    }
    it->second->lastUse = ++impl->useClock;
    return it->second;
}

size_t Font::AtlasCount() const { return impl->atlases.size(); }

FontAtlas::FontAtlas(Font& f, int px) : font(f), pixelSize(px) {
    const stbtt_fontinfo& info = font.impl->info;
    // Sizes by the em, not by ascent to descent: with 2048 units per em and px = 32 the scale is
    // 1/64, so an advance of 1280 units becomes 20 pixels.
    scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    ascent = a * scale;
    // Normally negative, as it lies below the baseline, so ascent - descent is a line's full
    // height.
    descent = d * scale;
    lineGap = g * scale;
}

FontAtlas::~FontAtlas() = default;

const Texture* FontAtlas::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages[index].get() : nullptr;
}

// Fills shelves from left to right and starts the next one past the tallest rectangle of the
// current one. Only the last page takes new glyphs; space left on earlier pages is not revisited.
bool FontAtlas::Pack(int w, int h, int& x, int& y) {
    int size = pages.empty() ? 0 : pages.back()->Width();
    if (!pages.empty() && cursorX + w > size) {
        cursorX = 0;
        cursorY += shelfHeight;
        shelfHeight = 0;
    }
    if (pages.empty() || cursorY + h > size) {
        // Most atlases hold a handful of glyphs (a score's digits at one size), so the first
        // page fits about four lines of four ems and each further page doubles, up to the
        // largest; a page is one alpha byte a texel, on the CPU and on the GPU.
        const int largest = pixelSize > 64 ? 1024 : 512;
        int pageSize = 64;
        const int line = static_cast<int>(std::ceil(ascent - descent)) + 2 * kGlyphPad;
        // With ascent 30 and descent -8 a line is 40 texels, so 160 are wanted and the first page
        // becomes 256 wide; at pixel size 32 the next one is 512.
        const int wanted = pages.empty() ? 4 * line : 2 * size;
        // Refused before a page is made; GetGlyph then keeps the advance but draws nothing.
        if (w > largest || h > largest) return false;
        while (pageSize < std::min(wanted, largest) || pageSize < std::max(w, h)) pageSize *= 2;
        auto page = std::make_shared<Texture>(pageSize, pageSize, Color(1, 1, 1, 0), TextureFormat::Alpha8);
        page->name = "ui_glyphs_" + std::to_string(pixelSize) + "_" + std::to_string(pages.size());
        page->filter = FilterMode::Bilinear;
        page->wrap = WrapMode::Clamp;
        pages.push_back(page);
        cursorX = cursorY = shelfHeight = 0;
    }
    x = cursorX;
    y = cursorY;
    cursorX += w;
    shelfHeight = std::max(shelfHeight, h);
    return true;
}

// Looks the codepoint up in a sorted list and rasterises it on the first request only.
Glyph FontAtlas::GetGlyph(uint32_t cp) {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), cp,
                               [](const Entry& e, uint32_t c) { return e.codepoint < c; });
    if (it != glyphs.end() && it->codepoint == cp) return it->glyph;

    const stbtt_fontinfo& info = font.impl->info;
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Index 0 means the font lacks the character, so U+FFFD stands in; if that is missing too, the
    // font's own glyph 0 is drawn. Space and control codes are not replaced.
    if (index == 0 && cp != 0xFFFD && cp > 32) index = stbtt_FindGlyphIndex(&info, 0xFFFD);
    Glyph g;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
    g.advance = advance * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    // A space has an empty box, so it takes no room on a page and carries only its advance.
    int w = x1 - x0, h = y1 - y0;
    int px = 0, py = 0;
    if (w > 0 && h > 0 && Pack(w + 2 * kGlyphPad, h + 2 * kGlyphPad, px, py)) {
        std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, h, w, scale, scale, index);
        Texture& page = *pages.back();
        auto& pixels = page.MutablePixels();
        int size = page.Width();
        // Steps inside the padding, so the coordinates below leave it out: a glyph 10 wide packed
        // at x = 0 on a 64 page spans 1/64 to 11/64.
        px += kGlyphPad;
        py += kGlyphPad;
        // stb rows run top-down; texture rows bottom-up.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                pixels[static_cast<size_t>(py + h - 1 - r) * size + px + c] = bitmap[r * w + c];
        g.page = PageCount() - 1;
        // stb measures y downwards from the baseline, so the sign flips: a box from y0 = -20 to y1
        // = 5 has its bottom edge at -5.
        g.offset = Vec2(x0, -y1);
        g.size = Vec2(w, h);
        g.uvMin = Vec2(px, py) / static_cast<float>(size);
        g.uvMax = Vec2(px + w, py + h) / static_cast<float>(size);
    }
    // The position found at the top still holds, as glyphs has not changed since, and inserting
    // there keeps the order the binary search needs. Glyphs without a picture are stored too, so
    // they are not tried again.
    it = glyphs.insert(it, Entry{cp, g});
    return it->glyph;
}

// In pixels at this atlas's size, to be added to the left glyph's advance; zero when the font has
// no kerning for the pair.
float FontAtlas::Kerning(uint32_t left, uint32_t right) const {
    return stbtt_GetCodepointKernAdvance(&font.impl->info, static_cast<int>(left),
                                         static_cast<int>(right)) *
           scale;
}

// A byte that starts no complete sequence gives U+FFFD and is skipped alone, so decoding picks up
// again at the next byte.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    // False past the end, so a sequence cut off by the end of the text is not read beyond it.
    auto cont = [&](size_t k) {
        return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            cp = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            // Each continuation byte adds six bits: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
            cp = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3F);
            len = 3;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) |
                 ((text[i + 2] & 0x3Fu) << 6) | (text[i + 3] & 0x3F);
            len = 4;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace platform::ui
