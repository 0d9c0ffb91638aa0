#include "platform/ui/text.h"

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/font.h"
#include "ui_test_support.h"

namespace uitest {
namespace {

class TextTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        if (!std::filesystem::exists(Font::kRegularPath))
            GTEST_SKIP() << "DejaVu Sans is not installed";
        // 600 x 300 px at the canvas centre.
        RectTransform* rt = CreateUINode("Label", canvasNode);
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 450}, {0, 0});
        label = rt->GetNode()->AddComponent<Text>();
        label->fontSize = 60;  // 40 px
    }
    // Glyph quads only (4 vertices each).
    Rect GlyphBounds() { return Bounds(DrawList()); }
    Text* label = nullptr;
};

TEST_F(TextTest, DrawsGlyphsFromAnAtlasAtWindowPixelSize) {
    label->text = "Coins 120";
    const UIDrawList& list = DrawList();
    EXPECT_EQ(list.vertices.size(), 8u * 4) << "one quad per visible glyph, none for the space";
    ASSERT_EQ(list.batches.size(), 1u);
    const Texture* atlas = list.batches[0].texture;
    ASSERT_NE(atlas, nullptr);
    // The atlas holds coverage in alpha: somewhere a glyph is fully covered.
    int solid = 0;
    for (int y = 0; y < atlas->Height(); ++y)
        for (int x = 0; x < atlas->Width(); ++x) solid += atlas->GetPixel(x, y).a == 1.f;
    EXPECT_GT(solid, 50);
    // A 40 px capital C is about 29 px tall (DejaVu's cap height is 0.73 em).
    Rect c = {list.vertices[0].pos, list.vertices[2].pos};
    EXPECT_NEAR(c.Height(), 0.73f * 40, 3);
    // Glyph quads sit on whole pixels, so bitmaps map texel for texel.
    EXPECT_FLOAT_EQ(c.min.x, std::round(c.min.x));
    EXPECT_FLOAT_EQ(c.min.y, std::round(c.min.y));
    EXPECT_NEAR(c.Width(), (list.vertices[2].uv.x - list.vertices[0].uv.x) * atlas->Width(), 1e-3);
}

TEST_F(TextTest, AlignmentPlacesTheTextInItsRect) {
    label->text = "Shop";
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 = left / top, 1 = centre, 2 = right / bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 1, 1},
        {TextAnchor::LowerRight, 2, 2}, {TextAnchor::MiddleLeft, 0, 1},
        {TextAnchor::UpperRight, 2, 0}, {TextAnchor::LowerCenter, 1, 2},
    };
    const Rect rect{{60, 490}, {660, 790}};  // px
    for (const auto& c : cases) {
        label->alignment = c.anchor;
        Rect b = GlyphBounds();
        SCOPED_TRACE(static_cast<int>(c.anchor));
        // Horizontally the ink's edge or centre; vertically the line box (ascent to
        // descent) is aligned, so the capital's top sits a little inside it and the
        // descender of the p reaches about its bottom.
        const float xs[3] = {b.min.x - rect.min.x, b.Center().x - rect.Center().x,
                             b.max.x - rect.max.x};
        const float ys[3] = {b.max.y - (rect.max.y - 0.2f * 40), b.Center().y - rect.Center().y,
                             b.min.y - rect.min.y};
        EXPECT_NEAR(xs[c.column], 0, 4);
        EXPECT_NEAR(ys[c.row], 0, 6);
        EXPECT_GE(b.min.x, rect.min.x - 1);
        EXPECT_LE(b.max.x, rect.max.x + 1);
    }
}

TEST_F(TextTest, WrapsAtSpacesToFitTheWidth) {
    label->text = "Make every customer a shoe she will love to wear";
    label->wrap = false;
    EXPECT_EQ(label->Measure().lines, 1);
    EXPECT_GT(label->Measure().size.x, 900);
    label->wrap = true;
    Text::Metrics m = label->Measure();
    EXPECT_GT(m.lines, 1);
    EXPECT_LE(m.size.x, 900);
    EXPECT_LE(GlyphBounds().Width(), 600 + 1);
    // Explicit breaks always break.
    label->text = "Level\n12";
    EXPECT_EQ(label->Measure().lines, 2);
    // A word longer than the line breaks between letters rather than overflowing.
    label->text = std::string(60, 'W');
    EXPECT_LE(label->Measure().size.x, 900);
}

TEST_F(TextTest, BestFitShrinksUntilTheTextFits) {
    label->text = "A very long reward message that cannot fit at this size at all";
    label->fontSize = 200;
    label->bestFit = true;
    label->minFontSize = 20;
    Text::Metrics m = label->Measure();
    EXPECT_LT(m.fontSize, 200);
    EXPECT_GE(m.fontSize, 20);
    EXPECT_LE(m.size.y, 450 + 0.01f);
    EXPECT_LE(m.size.x, 900 + 0.01f);
}

TEST_F(TextTest, OutlineAndShadowDrawBehindTheText) {
    label->text = "Hi";
    size_t plain = DrawList().vertices.size();
    label->outline = true;
    label->shadow = true;
    label->color = Color(1, 1, 1, 0.5f);
    const UIDrawList& list = DrawList();
    EXPECT_EQ(list.vertices.size(), plain * 10) << "shadow, eight outline copies, the text";
    EXPECT_NEAR(list.vertices.front().color.a, label->shadowColor.a * 0.5f, 1e-5);
    EXPECT_EQ(list.vertices.back().color, label->color) << "the text itself on top";
}

TEST_F(TextTest, AMissingFontLogsOnceAndDrawsNothing) {
    ScopedLogCapture log;
    label->fontPath = "/nonexistent/NoSuchFont.ttf";
    label->text = "Hello";
    EXPECT_TRUE(DrawList().vertices.empty());
    EXPECT_TRUE(DrawList().vertices.empty());
    EXPECT_EQ(label->Measure().lines, 0);
    int lines = 0;
    for (auto& l : log.Lines()) lines += l.find("NoSuchFont") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(TextTest, AWindowDraggedThroughManySizesKeepsFewAtlases) {
    label->text = "Resize me";
    auto font = Font::Default();
    for (int w = 400; w <= 1400; w += 25) {
        Engine::Get().SetScreenSize({float(w), w * 16.f / 9});
        EXPECT_FALSE(DrawList().vertices.empty()) << w;
    }
    EXPECT_LE(font->AtlasCount(), Font::kMaxAtlases);
    // An atlas in use survives being dropped from the font's list.
    std::shared_ptr<FontAtlas> held = font->Atlas(11);
    for (int px = 100; px < 100 + static_cast<int>(Font::kMaxAtlases) + 2; ++px) font->Atlas(px);
    EXPECT_GT(held->GetGlyph('A').advance, 0);
    EXPECT_NE(font->Atlas(11), held) << "dropped, so made afresh";
}

TEST_F(TextTest, AtlasPagesStartSmallAndGlyphsStayApartAcrossPages) {
    // A few digits take a page far below the largest; hundreds of glyphs spill over into
    // further, larger pages, each glyph whole inside its page and clear of the others.
    auto font = Font::Default();
    struct Case {
        int px, largest;
    };
    for (const Case c : {Case{20, 512}, Case{48, 512}, Case{90, 1024}}) {
        FontAtlas atlas(*font, c.px);
        for (uint32_t cp = '0'; cp <= '9'; ++cp) atlas.GetGlyph(cp);
        ASSERT_EQ(atlas.PageCount(), 1) << c.px;
        EXPECT_LT(atlas.Page(0)->Width(), c.largest) << c.px;
        std::vector<std::pair<uint32_t, Glyph>> glyphs;
        for (uint32_t cp = 0x21; cp < 0x250; ++cp)
            if (Glyph g = atlas.GetGlyph(cp); g.page >= 0) glyphs.push_back({cp, g});
        ASSERT_GT(atlas.PageCount(), 1) << c.px;
        for (int p = 1; p < atlas.PageCount(); ++p)
            EXPECT_GE(atlas.Page(p)->Width(), atlas.Page(p - 1)->Width()) << c.px;
        EXPECT_LE(atlas.Page(atlas.PageCount() - 1)->Width(), c.largest) << c.px;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const Glyph& a = glyphs[i].second;
            const float size = float(atlas.Page(a.page)->Width());
            ASSERT_GE(a.uvMin.x, 0) << glyphs[i].first;
            ASSERT_GE(a.uvMin.y, 0) << glyphs[i].first;
            ASSERT_LE(a.uvMax.x, 1) << glyphs[i].first;
            ASSERT_LE(a.uvMax.y, 1) << glyphs[i].first;
            EXPECT_NEAR((a.uvMax.x - a.uvMin.x) * size, a.size.x, 1e-3) << glyphs[i].first;
            for (size_t j = i + 1; j < glyphs.size(); ++j) {
                const Glyph& b = glyphs[j].second;
                if (b.page != a.page) continue;
                const bool apart = a.uvMax.x <= b.uvMin.x || b.uvMax.x <= a.uvMin.x ||
                                   a.uvMax.y <= b.uvMin.y || b.uvMax.y <= a.uvMin.y;
                ASSERT_TRUE(apart) << glyphs[i].first << " and " << glyphs[j].first << ", " << c.px;
            }
        }
        // The same glyph drawn into a page of another size keeps its coverage texel for texel.
        FontAtlas fresh(*font, c.px);
        const Glyph late = glyphs.back().second, early = fresh.GetGlyph(glyphs.back().first);
        ASSERT_EQ(late.size, early.size);
        auto texel = [](const FontAtlas& at, const Glyph& g, int x, int y) {
            const Texture* page = at.Page(g.page);
            const int u = int(std::lround(g.uvMin.x * float(page->Width()))) + x;
            const int v = int(std::lround(g.uvMin.y * float(page->Width()))) + y;
            return page->GetPixel(u, v).a;
        };
        for (int y = 0; y < int(late.size.y); ++y)
            for (int x = 0; x < int(late.size.x); ++x)
                ASSERT_EQ(texel(atlas, late, x, y), texel(fresh, early, x, y)) << x << "," << y;
    }
}

TEST_F(TextTest, DecodesUtf8) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x9C\x93"), (std::vector<uint32_t>{'a', 0xE9, 0x2713}));
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              (std::vector<uint32_t>{0xFFFD, 'b'}));
    EXPECT_EQ(DecodeUtf8("\xE2\x9C"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace uitest
