// Every decal reads on every paint colour of the workshop: where the decal meets the
// paint, its pixels stand off the paint by a contrast ratio of at least 3 (the ratio of
// relative luminances, (L1 + 0.05) / (L2 + 0.05), that accessibility guidance asks of the
// edge of a graphic against what surrounds it; 1 is no contrast, 21 black on white). The
// edge is what makes a shape readable: a decal whose own colour is the paint's (pink dots
// on pink) shows as long as its ring does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/shop/shop_art.h"
#include "content/shop/shop_tools.h"
#include "support/engine_fixture.h"
#include "workshop/color_table.h"

namespace {

using platform::Color;
namespace shop = content::shop;

class ShopArtTest : public testsupport::EngineTest {};

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST_F(ShopArtTest, EveryDecalStandsOffEveryPaintColourWhereItMeetsIt) {
    constexpr float kMinContrast = 3.f;
    // The decal's edge: its opaque pixels within this many texels of its clear ground
    // (about 1.5 pixels on a phone, where a decal is some 140 pixels across).
    constexpr int kEdge = 3;
    const auto colours = shop::ShopColorTable();
    ASSERT_GT(colours->Count(), 0);
    for (const shop::art::Decal& decal : shop::art::Decals()) {
        const platform::Texture& t = *decal.texture;
        const int w = t.Width(), h = t.Height();
        auto clearNear = [&](int x, int y) {
            for (int dy = -kEdge; dy <= kEdge; ++dy)
                for (int dx = -kEdge; dx <= kEdge; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || py < 0 || px >= w || py >= h || t.GetPixel(px, py).a < 0.05f) return true;
                }
            return false;
        };
        std::vector<Color> edge;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (t.GetPixel(x, y).a >= 0.95f && clearNear(x, y)) edge.push_back(t.GetPixel(x, y));
        ASSERT_GT(edge.size(), 100u) << decal.name;
        for (const game::ColorInfo& paint : colours->colorInfoList) {
            float worst = 1e9f;
            for (Color c : edge) {
                // Printed over the paint, as the brush blends it.
                const Color shown = platform::Lerp(paint.color, Color(c.r, c.g, c.b, 1), c.a);
                worst = std::min(worst, Contrast(shown, paint.color));
            }
            EXPECT_GE(worst, kMinContrast) << decal.name << " on " << paint.name;
        }
    }
}

}  // namespace
