// CPU-side texture sampling: texel addressing and bilinear filtering under both wraps.
#include "platform/render/texture.h"

#include <gtest/gtest.h>

namespace {

using platform::Color;
using platform::Texture;
using platform::WrapMode;

// The default tolerance is one and a half steps of an 8-bit channel, so a value rounded to the
// neighbouring byte still matches.
bool Near(Color a, Color b, float eps = 1.5f / 255) {
    return std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps &&
           std::abs(a.a - b.a) <= eps;
}

// 2×1: black on the left, white on the right.
Texture TwoTexels(WrapMode wrap) {
    Texture t(2, 1, Color::Black());
    t.SetPixel(1, 0, Color::White());
    t.wrap = wrap;
    return t;
}

TEST(TextureSampling, BilinearTable) {
    struct Case {
        WrapMode wrap;
        float u;
        float expected;  // grey level
    };
    // Texel centres lie at u = 0.25 and 0.75, so the position in texels is 2u - 0.5. For u = 0.375
    // that is 0.25, a quarter of the way to white. At u = 0 it is -0.5: clamping stays on black,
    // while repeating blends half of the white texel from the other end.
    const Case cases[] = {
        {WrapMode::Clamp, 0.25f, 0},    {WrapMode::Clamp, 0.75f, 1},
        {WrapMode::Clamp, 0.5f, 0.5f},  {WrapMode::Clamp, 0.375f, 0.25f},
        {WrapMode::Clamp, 0.0f, 0},     {WrapMode::Clamp, 1.0f, 1},
        {WrapMode::Clamp, -3.0f, 0},    {WrapMode::Clamp, 7.0f, 1},
        {WrapMode::Repeat, 0.0f, 0.5f}, {WrapMode::Repeat, 1.0f, 0.5f},
        {WrapMode::Repeat, 1.25f, 0},   {WrapMode::Repeat, -0.25f, 1},
    };
    for (const Case& c : cases) {
        Texture t = TwoTexels(c.wrap);
        Color got = t.GetPixelBilinear(c.u, 0.5f);
        EXPECT_TRUE(Near(got, Color(c.expected, c.expected, c.expected, 1)))
            << (c.wrap == WrapMode::Repeat ? "repeat" : "clamp") << " u=" << c.u << " got "
            << got.r;
    }
}

TEST(TextureSampling, TexelZeroIsBottomLeftAndOutOfRangeWritesAreIgnored) {
    Texture t(3, 2, Color::Clear());
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    uint64_t v = t.Version();
    // A write that is ignored must leave the version alone as well, or it would count as a change.
    t.SetPixel(5, 5, Color::White());
    t.SetPixel(-1, 0, Color::White());
    EXPECT_EQ(t.Version(), v);
    EXPECT_EQ(t.Pixels()[0], 255);  // first bytes are texel (0, 0)
    // (1/6, 1/4) is the exact centre of texel (0, 0) in a 3 by 2 texture, so no neighbour mixes
    // in.
    EXPECT_TRUE(Near(t.GetPixelBilinear(1 / 6.f, 0.25f), Color(1, 0, 0, 1)));
    EXPECT_EQ(t.GetPixel(2, 1), Color::Clear());
}

TEST(TextureSampling, WritesBumpTheVersionTheRendererWatches) {
    Texture t(2, 2);
    uint64_t v = t.Version();
    t.Fill(Color::White());
    EXPECT_GT(t.Version(), v);
    v = t.Version();
    // The texture cannot see a write through the bytes it hands out, so asking for them has to
    // count as the change.
    t.MutablePixels()[0] = 7;
    EXPECT_GT(t.Version(), v);
}

// Glyph pages keep one alpha byte a texel and read as white with it.
TEST(TextureSampling, AlphaOnlyTextureReadsWhiteWithItsAlpha) {
    Texture t(4, 2, Color(0.2f, 0.4f, 0.6f, 0.5f), platform::TextureFormat::Alpha8);
    EXPECT_EQ(t.BytesPerTexel(), 1);
    EXPECT_EQ(t.Pixels().size(), 8u);
    EXPECT_TRUE(Near(t.GetPixel(3, 1), Color(1, 1, 1, 0.5f)));
    t.SetPixel(2, 1, Color(0, 0, 0, 1));
    EXPECT_TRUE(Near(t.GetPixel(2, 1), Color::White()));
    // Rows follow each other without padding: row 1 of width 4, column 2, is byte 6.
    EXPECT_EQ(t.Pixels()[1 * 4 + 2], 255);
    // u = 0.5 falls midway between columns 1 and 2 and v = 0.75 on the centre of row 1, so alpha
    // is the mean of 0.5 and 1.
    EXPECT_TRUE(Near(t.GetPixelBilinear(0.5f, 0.75f), Color(1, 1, 1, 0.75f)));
}

}  // namespace
