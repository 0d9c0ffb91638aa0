/*
 * Checks the sprites that SpriteCache makes by reading alpha straight from their textures, so no
 * canvas or draw list is involved. The shape tests sample a few telling texels (centre, edge,
 * corner), and the last test compares pointers and the cache's count to see which requests share a
 * sprite.
 */
#include "platform/ui/sprite.h"

#include "support/engine_fixture.h"

namespace {

using namespace platform;
using namespace platform::ui;

class SpriteTest : public testsupport::EngineTest {};

TEST_F(SpriteTest, RoundedRectHasSoftCornersAndASolidMiddle) {
    SpritePtr s = SpriteCache::RoundedRect(20);
    ASSERT_TRUE(s && s->texture);
    const Texture& t = *s->texture;
    EXPECT_EQ(t.Width(), t.Height());
    // The border has to take in the whole curve, or slicing would stretch part of a corner.
    EXPECT_GE(s->border.x, 20);
    EXPECT_LT(2 * s->border.x, t.Width()) << "room for the stretched middle";
    EXPECT_EQ(t.GetPixel(0, 0).a, 0) << "the corner lies outside the curve";
    EXPECT_EQ(t.GetPixel(t.Width() / 2, t.Height() / 2), Color(1, 1, 1, 1));
    // Along the middle row the edge ramps up over a pixel or two: anti-aliased, not a step.
    int partial = 0;
    // Only the left half is scanned, so a single edge is counted.
    for (int x = 0; x < t.Width() / 2; ++x) {
        float a = t.GetPixel(x, t.Height() / 2).a;
        if (a > 0.05f && a < 0.95f) ++partial;
    }
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 3);
    // At 45 degrees the curve passes about radius * (1 - 1/sqrt 2) in from the corner.
    float d = 1 + 20 * (1 - 1 / std::sqrt(2.f));
    // d is about 6.86 and truncates to 6, so the samples are texels (4, 4) and (8, 8), one on
    // either side of the curve.
    EXPECT_LT(t.GetPixel(static_cast<int>(d) - 2, static_cast<int>(d) - 2).a, 0.2f);
    EXPECT_GT(t.GetPixel(static_cast<int>(d) + 2, static_cast<int>(d) + 2).a, 0.8f);
}

TEST_F(SpriteTest, CircleAndShadowShapes) {
    SpritePtr c = SpriteCache::Circle(64);
    const Texture& ct = *c->texture;
    EXPECT_FALSE(c->HasBorder());
    EXPECT_EQ(ct.GetPixel(ct.Width() / 2, ct.Height() / 2).a, 1);
    EXPECT_EQ(ct.GetPixel(1, 1).a, 0);
    EXPECT_GT(ct.GetPixel(ct.Width() / 2, 2).a, 0.5f) << "the circle touches its box";

    SpritePtr ring = SpriteCache::Ring(64, 8);
    EXPECT_EQ(ring->texture->GetPixel(ring->texture->Width() / 2, ring->texture->Height() / 2).a,
              0);

    SpritePtr sh = SpriteCache::SoftShadow(20, 16);
    const Texture& st = *sh->texture;
    EXPECT_NEAR(st.GetPixel(st.Width() / 2, st.Height() / 2).a, 1, 0.01f);
    EXPECT_LT(st.GetPixel(0, st.Height() / 2).a, 0.02f);
    // The falloff is gradual across the blur.
    float mid = st.GetPixel(1 + 16, st.Height() / 2).a;
    // A hard edge would give nearly 0 or 1 here.
    EXPECT_GT(mid, 0.3f);
    EXPECT_LT(mid, 0.7f);
}

TEST_F(SpriteTest, TheCacheHandsOutOneSpritePerShape) {
    // Counted as a difference, since the cache may already hold sprites. The + 3 below needs the
    // three shapes used here to be new to it.
    size_t before = SpriteCache::Count();
    SpritePtr a = SpriteCache::RoundedRect(24);
    EXPECT_EQ(SpriteCache::RoundedRect(24), a);
    EXPECT_EQ(SpriteCache::RoundedRect(24.1f), a) << "half-unit precision";
    EXPECT_NE(SpriteCache::RoundedRect(30), a);
    // The same number for another shape must not find the rounded rect.
    EXPECT_NE(SpriteCache::Circle(24), a);
    EXPECT_EQ(SpriteCache::Count(), before + 3);
}

}  // namespace
