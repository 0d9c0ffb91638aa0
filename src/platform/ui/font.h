#pragma once
// TrueType fonts (stb_truetype) and their glyph atlases, one per pixel size. Atlas pages
// are alpha-only textures (read as white with the glyph coverage in alpha). A font whose file cannot be
// read logs one line and yields no glyphs; text in it draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform::ui {

struct Glyph {
    int page = -1;      // atlas page; -1 = nothing to draw (space, missing glyph)
    Vec2 offset{0, 0};  // bottom-left of the bitmap from the pen on the baseline, pixels
    Vec2 size{0, 0};    // bitmap size, pixels
    Vec2 uvMin{0, 0};
    Vec2 uvMax{0, 0};
    float advance = 0;  // pixels
};

class FontAtlas;

class Font {
public:
    // The process-wide font for a file path (cached); never null.
    static std::shared_ptr<Font> Get(const std::string& path);
    // DejaVu Sans, regular or bold.
    static std::shared_ptr<Font> Default(bool bold = false);
    static const char* kRegularPath;
    static const char* kBoldPath;

    ~Font();
    bool Valid() const;
    const std::string& Path() const { return path; }
    // The atlas for glyphs of this em size in pixels (clamped to 4..256); null if invalid.
    // The font keeps the kMaxAtlases most recently asked for (a window dragged through
    // many sizes must not pile up atlases); holders keep theirs, and the font, alive.
    std::shared_ptr<FontAtlas> Atlas(int pixelSize);
    static constexpr size_t kMaxAtlases = 12;
    size_t AtlasCount() const;

private:
    friend class FontAtlas;
    explicit Font(std::string path);
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string path;
};

class FontAtlas {
public:
    FontAtlas(Font& font, int pixelSize);
    ~FontAtlas();
    int PixelSize() const { return pixelSize; }
    float Ascent() const { return ascent; }    // pixels above the baseline
    float Descent() const { return descent; }  // pixels below it (negative)
    float LineGap() const { return lineGap; }
    float LineHeight() const { return ascent - descent + lineGap; }
    // Rasterises the glyph on first use.
    Glyph GetGlyph(uint32_t codepoint);
    float Kerning(uint32_t left, uint32_t right) const;
    const Texture* Page(int index) const;
    int PageCount() const { return static_cast<int>(pages.size()); }

private:
    bool Pack(int w, int h, int& x, int& y);

    friend class Font;
    Font& font;  // holders of an atlas hold its font too
    uint64_t lastUse = 0;
    int pixelSize;
    float scale = 1;
    float ascent = 0, descent = 0, lineGap = 0;
    std::vector<TexturePtr> pages;
    int cursorX = 0, cursorY = 0, shelfHeight = 0;
    struct Entry {
        uint32_t codepoint;
        Glyph glyph;
    };
    std::vector<Entry> glyphs;  // sorted by codepoint
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace platform::ui
