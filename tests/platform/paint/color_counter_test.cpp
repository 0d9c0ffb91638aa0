// Colour counters: incremental counts against a full recount after random strokes (with a
// mask, a changed and a destroyed reference on the way), the nearest-colour rule and its
// ties, and reads that notice what changed behind the counter's back.
#include "platform/paint/color_counter.h"

#include <gtest/gtest.h>

#include <random>

#include "paint_fixture.h"

namespace {

using namespace painttest;

class ColorCounterTest : public PaintTest {
protected:
    ReferenceColor* Ref(Color c) {
        auto* r = Node::Create("Ref")->AddComponent<ReferenceColor>();
        r->color = c;
        return r;
    }
    ColorCounter* Counter(PaintableTexture* p, std::vector<ReferenceColor*> refs) {
        auto* c = p->GetNode()->AddComponent<ColorCounter>();
        for (auto* r : refs) c->references.emplace_back(r);
        return c;
    }
    static std::vector<int> Counts(const ColorCounter& c) {
        std::vector<int> out{c.Total()};
        for (size_t i = 0; i < c.references.size(); ++i) out.push_back(c.CountAt(i));
        return out;
    }
};

TEST_F(ColorCounterTest, IncrementalCountsEqualAFullRecountAfterRandomStrokes) {
    PaintableTexture* p = Paintable(primitives::CreateSphere(0.5f, 32, 24), 128);
    p->GetNode()->SetEulerAngles(Vec3(20, 35, 0));
    p->GetNode()->SetLocalScale(Vec3(1.5f, 1, 0.8f));
    const Color palette[] = {Color::White(), Color::Hex(0xff8fb1), Color::Hex(0x5ccb9a),
                             Color::Hex(0xffc83d), Color::Hex(0xc9b6f2)};
    std::vector<ReferenceColor*> refs;
    for (Color c : palette) refs.push_back(Ref(c));
    ColorCounter* counter = Counter(p, refs);
    // Only the left half of the texture counts.
    auto mask = std::make_shared<Texture>(2, 1, Color::Black());
    mask->SetPixel(0, 0, Color::White());
    counter->countingMask = mask;
    counter->MarkStale();
    const int total = counter->Total();
    EXPECT_GT(total, 1000);
    EXPECT_LT(total, int(p->SurfaceTexelCount()));
    EXPECT_EQ(counter->CountAt(0), total);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1), unit(0, 1);
    for (int stroke = 0; stroke < 400; ++stroke) {
        Color c = stroke % 3 == 0 ? Color(unit(rng), unit(rng), unit(rng), 1) : palette[rng() % 5];
        Vec3 a(u(rng), u(rng), u(rng)), b = a + 0.3f * Vec3(u(rng), u(rng), u(rng));
        p->PaintCapsule(a, b, 0.05f + 0.2f * unit(rng), unit(rng), 0.2f + 0.8f * unit(rng), c);
        if (stroke == 150) refs[2]->SetColor(Color::Hex(0x3faf80));  // recounted on the next read
        if (stroke == 250) Destroy(refs[3]->GetNode());
        if (stroke == 251) Step();  // the reference is gone now
        if (stroke % 50 == 49) {
            std::vector<int> incremental = Counts(*counter);
            counter->Recount();
            ASSERT_EQ(incremental, Counts(*counter)) << "after stroke " << stroke;
            EXPECT_EQ(incremental[0], total);
        }
    }
    EXPECT_EQ(counter->CountAt(3), 0);  // destroyed
    int sum = 0;
    for (size_t i = 0; i < refs.size(); ++i) sum += counter->CountAt(i);
    EXPECT_EQ(sum, total);
}

TEST_F(ColorCounterTest, EachTexelGoesToItsNearestReferenceTiesToTheEarlier) {
    PaintableTexture* p = Paintable(UvSquare(0, 1), 16, Color(0, 0, 0, 1));
    ReferenceColor* black = Ref(Color(0, 0, 0, 1));
    ReferenceColor* white = Ref(Color(1, 1, 1, 1));
    ReferenceColor* outside = Ref(Color(1, 0, 0, 1));
    ColorCounter* counter = Counter(p, {black, white});
    EXPECT_EQ(counter->Total(), 256);
    EXPECT_EQ(counter->Count(black), 256);
    EXPECT_EQ(counter->Count(outside), 0);  // not one of the counter's references

    // Grey just below and just above the middle, in two columns of texels each.
    auto paintColumn = [&](int x, uint8_t grey) {
        Vec3 a((x + 0.5f) / 16, 0, 0), b((x + 0.5f) / 16, 1, 0);
        p->PaintCapsule(a, b, 0.4f / 16, 1, 1, Unpack(0xff000000u | grey * 0x010101u));
    };
    paintColumn(2, 127);  // nearer black
    paintColumn(5, 128);  // nearer white
    EXPECT_EQ(counter->Count(black), 256 - 16);
    EXPECT_EQ(counter->Count(white), 16);
    // A colour exactly between two references goes to the earlier one in the list.
    white->SetColor(Unpack(0xff000000u | 254 * 0x010101u));  // 127 is now exactly between
    ColorCounter* reversed = Counter(p, {white, black});
    EXPECT_EQ(counter->Count(black), 256 - 16);
    EXPECT_EQ(reversed->Count(black), 256 - 32);
    EXPECT_EQ(reversed->Count(white), 32);
}

TEST_F(ColorCounterTest, ReadsFollowClearsInactiveCountersAndRebuilds) {
    PaintableTexture* p = Paintable(UvSquare(0, 1), 16, Color::White());
    ReferenceColor* white = Ref(Color::White());
    ReferenceColor* red = Ref(Color(1, 0, 0, 1));
    ColorCounter* counter = Counter(p, {white, red});
    p->PaintCapsule(Vec3(0.5f, 0.5f, 0), Vec3(0.5f, 0.5f, 0), 0.3f, 1, 1, Color(1, 0, 0, 1));
    int painted = counter->Count(red);
    EXPECT_GT(painted, 0);

    // Strokes while the counter is switched off still show when it reads.
    counter->SetEnabled(false);
    p->PaintCapsule(Vec3(0.1f, 0.1f, 0), Vec3(0.1f, 0.1f, 0), 0.1f, 1, 1, Color(1, 0, 0, 1));
    EXPECT_GT(counter->Count(red), painted);
    counter->SetEnabled(true);
    p->PaintCapsule(Vec3(0.9f, 0.9f, 0), Vec3(0.9f, 0.9f, 0), 0.1f, 1, 1, Color(1, 0, 0, 1));
    std::vector<int> live = Counts(*counter);
    counter->Recount();
    EXPECT_EQ(live, Counts(*counter));

    p->Clear(Color::White());
    EXPECT_EQ(counter->Count(red), 0);
    // A rebuild at another size takes the new layout.
    p->width = p->height = 32;
    ASSERT_TRUE(p->Build());
    EXPECT_EQ(counter->Total(), 32 * 32);
    EXPECT_EQ(counter->Count(white), 32 * 32);
}

}  // namespace
