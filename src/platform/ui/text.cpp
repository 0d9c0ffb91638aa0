/*
 * Turns a label's UTF-8 string into textured quads for the UI mesh. Populate() and Measure() both
 * go through LayOut(), which decodes the text, lets Fit() choose a size, atlas and line breaks,
 * has PlaceGlyphs() position the glyphs, and keeps the result until an input changes. Line
 * breaking works in atlas pixels while rectangles and quads are in local units; localPerPixel
 * converts between them. Colour, shadow and outline are applied later, when the stored quads are
 * emitted, so changing them costs no new layout.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/font.h"

namespace platform::ui {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// end is exclusive, and the newline or space a line broke at belongs to no line. Other trailing
// spaces stay inside the range but are left out of width.
struct Line {
    size_t begin, end;  // codepoint range
    float width;        // atlas pixels
};

float Advance(FontAtlas& atlas, const std::vector<uint32_t>& cps, size_t i, size_t lineStart) {
    float w = atlas.GetGlyph(cps[i]).advance;
    if (i > lineStart) w += atlas.Kerning(cps[i - 1], cps[i]);
    return w;
}

float Width(FontAtlas& atlas, const std::vector<uint32_t>& cps, size_t begin, size_t end) {
    float w = 0;
    for (size_t i = begin; i < end; ++i) w += Advance(atlas, cps, i, begin);
    return w;
}

// Greedy word wrap; maxWidth in atlas pixels. Breaks at spaces (dropping the space) and,
// for a word longer than a whole line, between letters.
std::vector<Line> BreakLines(FontAtlas& atlas, const std::vector<uint32_t>& cps, float maxWidth,
                             bool wrap) {
    std::vector<Line> lines;
    size_t start = 0, lastSpace = kNone;
    float width = 0, widthAtSpace = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t cp = cps[i];
        if (cp == '\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            lastSpace = kNone;
            continue;
        }
        float w = Advance(atlas, cps, i, start);
        // A space never triggers a wrap, so spaces may hang past the edge until another character
        // overflows. i > start keeps a line's first character from wrapping, so the loop moves on
        // however narrow the rectangle is.
        if (wrap && cp != ' ' && i > start && width + w > maxWidth + 0.01f) {
            if (lastSpace != kNone) {
                // Example: in "ab cd" with d overflowing, start is 0, lastSpace 2 and i 4. The
                // line pushed is 0..2, the next starts at 3, and its width so far is that of c
                // alone.
                lines.push_back({start, lastSpace, widthAtSpace});
                start = lastSpace + 1;
                width = Width(atlas, cps, start, i);
            } else {
                lines.push_back({start, i, width});
                start = i;
                width = 0;
            }
            lastSpace = kNone;
            // i may now be the first character of its line, where Advance() adds no kerning, so w
            // is taken again for the new start.
            w = Advance(atlas, cps, i, start);
        }
        if (cp == ' ') {
            lastSpace = i;
            // Width before the space is added, so a line broken here does not count it.
            widthAtSpace = width;
        }
        width += w;
    }
    // Runs even for empty input, so there is at least one line; BlockSize() relies on that, as its
    // lines.size() - 1 is unsigned. Text ending in a newline gets an empty last line, which counts
    // in the height.
    lines.push_back({start, cps.size(), width});
    // Trailing spaces take no room when aligning.
    for (Line& l : lines) {
        size_t e = l.end;
        while (e > l.begin && cps[e - 1] == ' ') --e;
        if (e != l.end) l.width = Width(atlas, cps, l.begin, e);
    }
    return lines;
}

struct Fitted {
    float fontSize = 0;
    std::shared_ptr<FontAtlas> atlas;
    float localPerPixel = 1;  // local units per atlas pixel
    std::vector<Line> lines;
    Vec2 size{0, 0};  // local units
};

std::shared_ptr<Font> FontOf(const Text& t) {
    if (!t.fontPath.empty()) return Font::Get(t.fontPath);
    return Font::Default(t.fontStyle == FontStyle::Bold);
}

Vec2 BlockSize(const FontAtlas& atlas, const std::vector<Line>& lines, float lineSpacing, float k) {
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    // The first line is ascent minus descent high and each further line adds one spaced line
    // height: 3 lines at spacing 1.5 add 2 * 1.5 = 3 line heights.
    float h =
        atlas.Ascent() - atlas.Descent() + (lines.size() - 1) * atlas.LineHeight() * lineSpacing;
    return Vec2(w, h) * k;
}

// Lays the text out for the rectangle, shrinking it first when bestFit asks.
Fitted Fit(const Text& t, const std::vector<uint32_t>& cps, Vec2 rectSize, float canvasScale) {
    Fitted f;
    auto font = FontOf(t);
    // Returns without an atlas, which LayOut() takes as nothing to draw. The negated comparison
    // also catches NaN, which fontSize <= 0 would let through.
    if (!font->Valid() || !(t.fontSize > 0) || !std::isfinite(t.fontSize)) return f;
    float size = t.fontSize;
    if (t.bestFit) {
        // Metrics scale linearly with the size: measure with one atlas, then pick.
        int px0 = std::max(1, static_cast<int>(std::lround(t.fontSize * canvasScale)));
        std::shared_ptr<FontAtlas> a0 = font->Atlas(px0);
        float perPx0 = t.fontSize / a0->PixelSize();
        float minSize = std::min(t.minFontSize, t.fontSize);
        float step = std::max(1.f, t.fontSize * 0.04f);
        // Tries falling sizes until the block fits both ways. At fontSize 48 the step is 1.92,
        // giving 48, 46.08, 44.16 and so on. The last step is cut to land on minSize, which is
        // accepted without measuring, so text may still overflow there.
        for (; size > minSize; size = std::max(minSize, size - step)) {
            // Local units per a0 pixel at the trial size. If a0 has 48 pixels for fontSize 48, a
            // trial of 24 gives k = 0.5, and a 200-unit rectangle is treated as 400 pixels wide,
            // so no atlas is needed per trial.
            float k = perPx0 * size / t.fontSize;
            auto lines = BreakLines(*a0, cps, rectSize.x / k, t.wrap);
            Vec2 block = BlockSize(*a0, lines, t.lineSpacing, k);
            if (block.x <= rectSize.x + 0.01f && block.y <= rectSize.y + 0.01f) break;
        }
    }
    int px = std::max(1, static_cast<int>(std::lround(size * canvasScale)));
    f.atlas = font->Atlas(px);
    f.fontSize = size;
    // px was rounded, so the scale comes from the atlas's own pixel size. Size 46.08 at canvas
    // scale 0.5 asks for 23 pixels; with such an atlas the factor is about 2.003, not 2, and the
    // text keeps its exact local size.
    f.localPerPixel = size / f.atlas->PixelSize();
    f.lines = BreakLines(*f.atlas, cps, rectSize.x / f.localPerPixel, t.wrap);
    f.size = BlockSize(*f.atlas, f.lines, t.lineSpacing, f.localPerPixel);
    return f;
}

float CanvasScaleOf(const Text& t) {
    RectTransform* rt = t.GetRectTransform();
    Canvas* c = rt ? rt->GetCanvas() : nullptr;
    return c ? c->ScaleFactor() : 1.f;
}

// Column() and Row() depend on TextAnchor listing its values row by row, three to a row:
// LowerCenter is 7, so its column is 7 % 3 = 1 and its row 7 / 3 = 2.
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

struct GlyphQuad {
    int page;
    Rect pos;  // local units, before any shadow or outline offset
    Rect uv;
};

// Places every glyph of the fitted lines in the rectangle.
std::vector<GlyphQuad> PlaceGlyphs(const Fitted& f, const std::vector<uint32_t>& cps,
                                   const Rect& rect, const Text& t) {
    std::vector<GlyphQuad> quads;
    FontAtlas& atlas = *f.atlas;
    float k = f.localPerPixel;
    float lineH = atlas.LineHeight() * t.lineSpacing * k;
    float blockH = f.size.y;
    float top;
    switch (Row(t.alignment)) {
        case 0:
            top = rect.max.y;
            break;
        case 1:
            top = rect.Center().y + blockH / 2;
            break;
        default:
            top = rect.min.y + blockH;
            break;
    }
    // y grows upward, so the first baseline lies one ascent below the block's top and later ones
    // step down by lineH. Nothing is clipped here: a block taller than the rectangle runs out past
    // it.
    float baseline = top - atlas.Ascent() * k;
    for (const Line& line : f.lines) {
        float w = line.width * k;
        float x;
        switch (Column(t.alignment)) {
            case 0:
                x = rect.min.x;
                break;
            case 1:
                x = rect.Center().x - w / 2;
                break;
            default:
                x = rect.max.x - w;
                break;
        }
        for (size_t i = line.begin; i < line.end; ++i) {
            // Skips the line's first glyph just as Advance() does. The two must agree, or centred
            // and right-aligned lines would drift from the width BreakLines() measured.
            if (i > line.begin) x += atlas.Kerning(cps[i - 1], cps[i]) * k;
            Glyph g = atlas.GetGlyph(cps[i]);
            // A negative page gives no quad, but the advance below still moves x on.
            if (g.page >= 0) {
                Vec2 p0(x + g.offset.x * k, baseline + g.offset.y * k);
                quads.push_back({g.page, {p0, p0 + g.size * k}, {g.uvMin, g.uvMax}});
            }
            x += g.advance * k;
        }
        baseline -= lineH;
    }
    return quads;
}

}  // namespace

struct Text::Layout {
    // What the layout was made from.
    std::string text;
    float fontSize = 0, lineSpacing = 0, minFontSize = 0, canvasScale = 0;
    FontStyle fontStyle{};
    std::string fontPath;
    TextAnchor alignment{};
    bool wrap = false, bestFit = false;
    Rect rect;
    // What it made.
    std::shared_ptr<Font> font;  // the atlas needs its font
    std::shared_ptr<FontAtlas> atlas;
    std::vector<GlyphQuad> quads;
    Metrics metrics;

    // Must cover every input that Fit() and PlaceGlyphs() read. A new field that affects layout
    // has to be added here and copied in LayOut(), or stale quads are reused.
    bool Matches(const Text& t, const Rect& r, float scale) const {
        return text == t.text && fontSize == t.fontSize && lineSpacing == t.lineSpacing &&
               minFontSize == t.minFontSize && canvasScale == scale && fontStyle == t.fontStyle &&
               fontPath == t.fontPath && alignment == t.alignment && wrap == t.wrap &&
               bestFit == t.bestFit && rect == r;
    }
};

Text::Text() {
    raycastTarget = false;
}  // labels let taps through to what is under them
Text::~Text() = default;

// The reference points into the cached layout and dies when a later call with different inputs
// replaces it.
const Text::Layout& Text::LayOut(const Rect& rect, float canvasScale) const {
    if (layout && layout->Matches(*this, rect, canvasScale)) return *layout;
    auto l = std::make_unique<Layout>();
    l->text = text;
    l->fontSize = fontSize;
    l->lineSpacing = lineSpacing;
    l->minFontSize = minFontSize;
    l->canvasScale = canvasScale;
    l->fontStyle = fontStyle;
    l->fontPath = fontPath;
    l->alignment = alignment;
    l->wrap = wrap;
    l->bestFit = bestFit;
    l->rect = rect;
    l->font = FontOf(*this);
    auto cps = DecodeUtf8(text);
    Fitted f = Fit(*this, cps, rect.Size(), canvasScale);
    if (f.atlas && !cps.empty()) {
        l->atlas = f.atlas;
        l->quads = PlaceGlyphs(f, cps, rect, *this);
        l->metrics = {f.size, static_cast<int>(f.lines.size()), f.fontSize};
    }
    // Stored even when there is no atlas, so a missing font is not tried again until one of the
    // compared inputs changes.
    layout = std::move(l);
    return *layout;
}

Text::Metrics Text::Measure() const {
    RectTransform* rt = GetRectTransform();
    Rect rect = rt ? rt->LocalRect() : Rect{};
    return LayOut(rect, CanvasScaleOf(*this)).metrics;
}

// Copies go down back to front: shadow, outline, then fill. Shadow and outline alphas are
// multiplied by the label's own so they fade together: 0.6 with color.a at 0.5 gives 0.3.
void Text::Populate(UIMeshWriter& out, const Rect& rect, const Canvas& canvas) {
    if (text.empty()) return;
    const Layout& l = LayOut(rect, canvas.ScaleFactor());
    if (!l.atlas) return;
    auto emit = [&](Vec2 offset, Color c) {
        for (const GlyphQuad& q : l.quads)
            out.AddRect(l.atlas->Page(q.page), {q.pos.min + offset, q.pos.max + offset}, q.uv, c);
    };
    out.SetPixelSnap(true);
    if (shadow)
        emit(shadowOffset,
             Color(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * color.a));
    if (outline && outlineWidth > 0) {
        Color c(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a);
        // Eight copies set 45 degrees apart on a circle of outlineWidth pass for a stroke: at
        // width 3, i = 1 shifts by about (2.12, 2.12). Each glyph costs eight more quads.
        for (int i = 0; i < 8; ++i) {
            float a = i * 45 * kDeg2Rad;
            emit(Vec2(std::cos(a), std::sin(a)) * outlineWidth, c);
        }
    }
    emit({0, 0}, color);
    // The writer is shared with the canvas's other graphics, so snapping must not stay on.
    out.SetPixelSnap(false);
}

}  // namespace platform::ui
