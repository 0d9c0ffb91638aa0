/*
 * Checks the geometry that an Image puts into the UI draw list, in window pixels, without
 * rendering anything. The tests set public fields on an image, ask the fixture for a draw list and
 * measure its vertices by bounds and covered area. Bounds alone can't tell a triangle from a full
 * quad, so the two measures are mostly used together. Reference units become pixels at 720/1080,
 * so 450 units span 300 px, and y grows upwards.
 */
#include "platform/ui/image.h"

#include "platform/ui/sprite.h"
#include "ui_test_support.h"

namespace uitest {
namespace {

class ImageTest : public UITest {
protected:
    // A 300 x 300 px square (450 reference units) at (100, 100) px.
    Image* Square() { return AddImage("Square", nullptr, {150, 150}, {450, 450}); }
};

TEST_F(ImageTest, SimpleImageCoversItsScreenRect) {
    Image* img = Square();
    img->color = Color::Hex(0xff8800);
    const UIDrawList& list = DrawList();
    // Without a sprite or a fill the image is a single quad, and its batch carries a null texture.
    ASSERT_EQ(list.vertices.size(), 4u);
    Rect b = Bounds(list);
    EXPECT_NEAR(b.min.x, 100, 1e-3);
    EXPECT_NEAR(b.min.y, 100, 1e-3);
    EXPECT_NEAR(b.max.x, 400, 1e-3);
    EXPECT_NEAR(b.max.y, 400, 1e-3);
    EXPECT_NEAR(CoveredArea(list), 300.0 * 300, 1);
    EXPECT_EQ(list.vertices[0].color, img->color);
    EXPECT_EQ(list.batches[0].texture, nullptr);
}

TEST_F(ImageTest, FillAmountCoversThatShareOfTheRect) {
    // The raw fill goes in and the clamped fraction is expected out, so 1.7 has a share of 1,
    // while -0.2 and NaN have a share of 0.
    struct Case {
        const char* name;
        FillMethod method;
        FillOrigin origin;
        float fill;
        double share;
        Rect bounds;  // expected extent in px (empty: not checked)
    };
    // Radial fills sweep clockwise around the centre (250, 250). From the top, 0.125 gives the
    // triangle (250, 250), (250, 400), (400, 400). Its bounds equal those of the 0.25 case, so
    // only the share tells the two apart.
    const Case cases[] = {
        {"horizontal half from the left",
         FillMethod::Horizontal,
         FillOrigin::Left,
         0.5f,
         0.5,
         {{100, 100}, {250, 400}}},
        {"horizontal half from the right",
         FillMethod::Horizontal,
         FillOrigin::Right,
         0.5f,
         0.5,
         {{250, 100}, {400, 400}}},
        {"horizontal 0.3",
         FillMethod::Horizontal,
         FillOrigin::Left,
         0.3f,
         0.3,
         {{100, 100}, {190, 400}}},
        {"vertical half from the top",
         FillMethod::Vertical,
         FillOrigin::Top,
         0.5f,
         0.5,
         {{100, 250}, {400, 400}}},
        {"radial half from the top",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.5f,
         0.5,
         {{250, 100}, {400, 400}}},
        {"radial half, default origin (top)",
         FillMethod::Radial360,
         FillOrigin::Auto,
         0.5f,
         0.5,
         {{250, 100}, {400, 400}}},
        {"horizontal half, default origin (left)",
         FillMethod::Horizontal,
         FillOrigin::Auto,
         0.5f,
         0.5,
         {{100, 100}, {250, 400}}},
        {"vertical half, default origin (bottom)",
         FillMethod::Vertical,
         FillOrigin::Auto,
         0.5f,
         0.5,
         {{100, 100}, {400, 250}}},
        {"radial half from the left",
         FillMethod::Radial360,
         FillOrigin::Left,
         0.5f,
         0.5,
         {{100, 250}, {400, 400}}},
        {"radial quarter from the top",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.25f,
         0.25,
         {{250, 250}, {400, 400}}},
        {"radial 0.125 from the top",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.125f,
         0.125,
         {{250, 250}, {400, 400}}},
        {"radial three quarters",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.75f,
         0.75,
         {{100, 100}, {400, 400}}},
        {"radial 0.1", FillMethod::Radial360, FillOrigin::Top, 0.1f, 0.1, {}},
        {"radial 0.6", FillMethod::Radial360, FillOrigin::Top, 0.6f, 0.6, {}},
        {"full", FillMethod::Radial360, FillOrigin::Top, 1, 1, {{100, 100}, {400, 400}}},
        {"above one clamps",
         FillMethod::Horizontal,
         FillOrigin::Left,
         1.7f,
         1,
         {{100, 100}, {400, 400}}},
        {"empty", FillMethod::Horizontal, FillOrigin::Left, 0, 0, {}},
        {"negative", FillMethod::Radial360, FillOrigin::Top, -0.2f, 0, {}},
        {"not a number", FillMethod::Horizontal, FillOrigin::Left, std::nanf(""), 0, {}},
    };
    Image* img = Square();
    img->type = ImageType::Filled;
    // One image serves all the cases, so each draw list must reflect the fields as they are now,
    // with nothing kept from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.fill;
        // The 0.02 tolerance below is there for the odd radial cases: 0.1 is a 36 degree sweep,
        // whose triangle covers 150 * 150 * tan(36°) / 2, about 8173 px or 0.091 of the square.
        const UIDrawList& list = DrawList();
        // Radial shares of a square are exact only at multiples of 1/8; others are close.
        EXPECT_NEAR(CoveredArea(list) / (300.0 * 300), c.share, 0.02);
        // Cases that draw nothing leave the bounds empty, as there is no extent to measure.
        if (c.bounds.Width() > 0) {
            Rect b = Bounds(list);
            EXPECT_NEAR(b.min.x, c.bounds.min.x, 1e-2);
            EXPECT_NEAR(b.min.y, c.bounds.min.y, 1e-2);
            EXPECT_NEAR(b.max.x, c.bounds.max.x, 1e-2);
            EXPECT_NEAR(b.max.y, c.bounds.max.y, 1e-2);
        }
    }
}

TEST_F(ImageTest, RadialFillOfTheMultiplesOfAnEighthIsExact) {
    Image* img = Square();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = FillOrigin::Top;
    // Each 45 degree step ends at a corner or an edge midpoint and adds a triangle of 150 * 150 /
    // 2 = 11250 px, so i = 3 must cover 33750.
    for (int i = 1; i <= 8; ++i) {
        img->fillAmount = i / 8.f;
        EXPECT_NEAR(CoveredArea(DrawList()), 300.0 * 300 * i / 8, 0.5) << i;
    }
    // Counter-clockwise from the top covers the left half first.
    img->fillAmount = 0.5f;
    img->fillClockwise = false;
    Rect b = Bounds(DrawList());
    // A clockwise half would reach x = 400; the left half stops at the centre line.
    EXPECT_NEAR(b.max.x, 250, 1e-2);
}

TEST_F(ImageTest, FilledUVsFollowTheCut) {
    Image* img = Square();
    img->sprite = SpriteCache::Circle(64);
    img->type = ImageType::Filled;
    // Neither method nor origin is set here, so the test also relies on a new image filling
    // horizontally from the left. A radial quarter from the top would reach u = 1.
    img->fillAmount = 0.25f;
    const UIDrawList& list = DrawList();
    float maxU = 0;
    for (auto& v : list.vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_NEAR(maxU, 0.25f, 1e-4);
    EXPECT_EQ(list.batches[0].texture, img->sprite->texture.get());
}

TEST_F(ImageTest, SlicedCornersKeepTheirSizeAtAnySize) {
    Image* img = Square();
    img->SetRounded(40);
    ASSERT_EQ(img->type, ImageType::Sliced);
    // Read from the sprite rather than assumed to be 40, because the border may be wider than the
    // corner radius.
    const float border = img->sprite->border.x;  // reference units (1 texel per unit)
    const float k = 720.f / 1080.f;
    for (Vec2 size : {Vec2(450, 450), Vec2(900, 200)}) {
        img->GetRectTransform()->SetSizeDelta(size);
        const UIDrawList& list = DrawList();
        // Nine pieces with four vertices of their own, none shared between neighbours.
        EXPECT_EQ(list.vertices.size(), 9u * 4);
        // This counts geometry, not visible pixels: the transparent texels in the rounded corners
        // still belong to the area. 900 x 200 units give 80000 px.
        EXPECT_NEAR(CoveredArea(list), size.x * size.y * k * k, 1);
        // The bottom-left piece is border x border whatever the size.
        Rect corner = {list.vertices[0].pos, list.vertices[2].pos};
        EXPECT_NEAR(corner.Width(), border * k, 1e-3);
        EXPECT_NEAR(corner.Height(), border * k, 1e-3);
    }
    // Too small for both borders: they shrink evenly and the shape still fills the rect.
    img->GetRectTransform()->SetSizeDelta({30, 30});
    // 30 units are 20 px, so the whole shape must come to 400 px.
    EXPECT_NEAR(CoveredArea(DrawList()), 30 * 30 * k * k, 0.1);
}

TEST_F(ImageTest, SlicedBarFillsHorizontally) {
    Image* bar = Square();
    bar->SetRounded(40);
    // This must follow SetRounded, which sets the type to Sliced. The rounded sprite stays, but
    // the image is now cut by fillAmount.
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.5f;
    EXPECT_NEAR(CoveredArea(DrawList()), 150.0 * 300, 1);
    EXPECT_NEAR(Bounds(DrawList()).max.x, 250, 1e-2);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteCentred) {
    auto wide = std::make_shared<Sprite>();
    wide->texture = std::make_shared<Texture>(200, 100, Color::White());
    Image* img = Square();
    img->sprite = wide;
    // A 2:1 texture in a 300 x 300 px square is limited by its width: 300 px wide, 150 px high,
    // with equal gaps of 75 px below and above.
    img->preserveAspect = true;
    Rect b = Bounds(DrawList());
    EXPECT_NEAR(b.Width(), 300, 1e-3);
    EXPECT_NEAR(b.Height(), 150, 1e-3);
    EXPECT_NEAR(b.Center().y, 250, 1e-3);
}

TEST_F(ImageTest, ZeroAlphaImagesDrawNothing) {
    Image* img = Square();
    // The colour stays white, so only the alpha can be the reason for drawing nothing.
    img->color = Color(1, 1, 1, 0);
    EXPECT_TRUE(DrawList().vertices.empty());
}

}  // namespace
}  // namespace uitest
