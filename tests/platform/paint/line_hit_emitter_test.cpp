// The line hit emitter and the sphere brush: hand-overs at the rate only while enabled,
// the brush's colour and targets, and the sweep that keeps a fast stroke unbroken.
#include "platform/paint/line_hit_emitter.h"

#include <gtest/gtest.h>

#include "paint_fixture.h"
#include "platform/paint/sphere_brush.h"

namespace {

using namespace painttest;

class LineHitEmitterTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        paintable = Paintable(UvSquare(0, 1), 64);
        // The brush stands in front of the square; its line pierces it.
        brushNode = Node::Create("Brush");
        brush = brushNode->AddComponent<SphereBrush>();
        brush->radius = 0.05f;
        brush->hardness = 1;
        brush->color = Color(0, 0, 1, 1);
        emitter = brushNode->AddComponent<LineHitEmitter>();
        emitter->start = Vec3(0, 0, -0.1f);
        emitter->end = Vec3(0, 0, 0.1f);
        emitter->SetEnabled(false);
        brushNode->SetPosition(Vec3(0.2f, 0.5f, 0));
    }
    bool Painted(float x, float y) const {
        return paintable->GetTexture()->GetPixel(int(x * 64), int(y * 64)) == brush->color;
    }
    PaintableTexture* paintable = nullptr;
    Node* brushNode = nullptr;
    SphereBrush* brush = nullptr;
    LineHitEmitter* emitter = nullptr;
};

TEST_F(LineHitEmitterTest, PaintsAtItsRateOnlyWhileEnabled) {
    Step(3);
    EXPECT_FALSE(Painted(0.2f, 0.5f));
    struct Case {
        float rate;
        int frames;
        int emits;
    } cases[] = {{60, 6, 6}, {30, 6, 3}, {20, 7, 3}};
    for (const Case& c : cases) {
        emitter->rate = c.rate;
        emitter->SetEnabled(true);
        Step(c.frames);
        EXPECT_EQ(emitter->EmitCount(), c.emits) << c.rate;
        emitter->SetEnabled(false);
    }
    EXPECT_TRUE(Painted(0.2f, 0.5f));
    // Disabled: moving on paints nothing more.
    brushNode->SetPosition(Vec3(0.8f, 0.5f, 0));
    Step(3);
    EXPECT_FALSE(Painted(0.8f, 0.5f));
}

TEST_F(LineHitEmitterTest, FastMoveLeavesAnUnbrokenStrokeAndTargetsLimitTheBrush) {
    emitter->SetEnabled(true);
    Step();
    brushNode->SetPosition(Vec3(0.8f, 0.5f, 0));  // twelve radii in one frame
    Step();
    for (float x = 0.2f; x <= 0.8f; x += 1.f / 64) EXPECT_TRUE(Painted(x, 0.5f)) << x;
    EXPECT_FALSE(Painted(0.5f, 0.6f));

    // A brush aimed at another texture leaves this one alone.
    PaintableTexture* other = Paintable(UvSquare(0, 1), 16);
    brush->targets = {other};
    brush->color = Color(1, 0, 0, 1);
    brushNode->SetPosition(Vec3(0.5f, 0.2f, 0));
    Step();
    EXPECT_FALSE(paintable->GetTexture()->GetPixel(32, 12) == brush->color);
    EXPECT_TRUE(other->GetTexture()->GetPixel(8, 3) == brush->color);
}

}  // namespace
