#include "lathe/profile_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lathe/turning_chisel.h"
#include "lathe_fixture.h"

namespace {

using game::FixedPoint;
using game::MathExtension;
using game::ProfileWindow;
using game::TurningController;
using lathetest::Poly;
using lathetest::Rect;
using platform::Vec2;
using platform::Vec3;

// Two equal workpieces: one cuts in the window, its twin always subtracts from the whole
// polygon. Every cut goes to both and must leave them the same.
class ProfileWindowTest : public lathetest::LatheTest {
protected:
    TurningController* local = nullptr;
    TurningController* full = nullptr;

    void MakeTwins() {
        MakeWorkpiece({0, 0, 0}, false);
        local = controller;
        {
            platform::BuildScope scope;
            platform::Node* twin = platform::Node::Create("Twin", plane);
            full = twin->AddComponent<TurningController>();
            full->localClip = false;
        }
        Step();
    }

    // Cuts both the way a chisel does: only when the sweep's box overlaps a segment box.
    void Cut(const std::vector<FixedPoint>& clip, const game::BoundingBox& box) {
        const bool overlap = local->OverlapChisel({}, box);
        ASSERT_EQ(overlap, full->OverlapChisel({}, box));
        if (!overlap) return;
        local->ClipPolygon(clip);
        full->ClipPolygon(clip);
    }
    void Cut(const std::vector<FixedPoint>& clip) {
        local->ClipPolygon(clip);
        full->ClipPolygon(clip);
    }

    static std::string Describe(const std::optional<std::vector<FixedPoint>>& p) {
        if (!p) return "none";
        std::string s;
        for (const FixedPoint& q : *p)
            s += "(" + std::to_string(q.X) + "," + std::to_string(q.Y) + ")";
        return s;
    }

    // Point for point: polygon, cavities, edge, boxes and the pieces that fell.
    ::testing::AssertionResult Same() const {
        if (local->polygon != full->polygon)
            return ::testing::AssertionFailure() << "polygon\n local " << Describe(local->polygon)
                                                 << "\n full  " << Describe(full->polygon);
        if (local->holes != full->holes) return ::testing::AssertionFailure() << "holes";
        if (local->Edge() != full->Edge()) return ::testing::AssertionFailure() << "edge";
        if (local->bounds.size() != full->bounds.size())
            return ::testing::AssertionFailure() << "bounds count";
        for (size_t i = 0; i < local->bounds.size(); ++i)
            if (local->bounds[i].pointA != full->bounds[i].pointA ||
                local->bounds[i].pointB != full->bounds[i].pointB)
                return ::testing::AssertionFailure() << "bounds box " << i;
        if (local->DetachedCount() != full->DetachedCount())
            return ::testing::AssertionFailure() << "detached pieces";
        return ::testing::AssertionSuccess();
    }
};

// The long carve of the benchmark, shortened (quicker passes that go deep just as fast):
// a rounded tip back and forth under the wood, each pass deeper, with a wobble that
// leaves a detailed profile of a few hundred points.
Vec2 CarvePath(int frame, int frames) {
    const float t = static_cast<float>(frame);
    const float pass = t / 250.f;
    const float phase = pass - std::floor(pass);
    const bool back = static_cast<int>(std::floor(pass)) % 2 == 1;
    const float x = -0.6f + 1.2f * (back ? 1.f - phase : phase);
    const float depth = -1.02f + 0.55f * t / static_cast<float>(frames);
    const float wobble = 0.02f * std::sin(x * 9.f + pass * 0.7f) + 0.003f * std::sin(x * 57.f);
    return {x, depth + wobble};
}

TEST_F(ProfileWindowTest, LongCarveEqualsTheFullDifferenceAtEveryFrame) {
    MakeTwins();
    game::TurningChisel* chisel = nullptr;
    {
        platform::BuildScope scope;
        chisel = platform::Node::Create("Chisel", plane)->AddComponent<game::TurningChisel>();
    }
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) / 12.f * 6.2831853f;
        chisel->basePolygon.emplace_back(0.03f * std::cos(a), 0.03f * std::sin(a));
    }
    constexpr int kFrames = 8000;
    int cuts = 0;
    size_t maxPoints = 0;
    Vec2 previous = CarvePath(0, kFrames) + Vec2(0, -0.5f);
    for (int f = 1; f <= kFrames; ++f) {
        const Vec2 at = CarvePath(f, kFrames);
        chisel->BuildClipPolygon(previous, at);
        previous = at;
        const bool overlap = local->OverlapChisel({}, chisel->bound);
        Cut(chisel->Polygon(), chisel->bound);
        cuts += overlap;
        ASSERT_TRUE(Same()) << "frame " << f;
        ASSERT_TRUE(local->polygon);
        maxPoints = std::max(maxPoints, local->polygon->size());
    }
    EXPECT_GT(maxPoints, 150u);  // the carve left real detail
    EXPECT_GT(cuts, kFrames / 2);
    // The window carries the carve; the whole polygon is the exception.
    EXPECT_GT(local->LocalClipCount(), cuts * 9 / 10);
    EXPECT_EQ(full->LocalClipCount(), 0);
}

TEST_F(ProfileWindowTest, HandMadeCutsEqualTheFullDifference) {
    const int64_t notchX = MathExtension::ToVector2i(Vec2(-0.125f, 0)).X;
    auto fixed = [](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        return std::vector<FixedPoint>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    const int64_t m = ProfileWindow::kMargin;
    struct Case {
        const char* name;
        std::vector<std::vector<FixedPoint>> before;  // shape the profile first
        std::vector<FixedPoint> clip;
        bool inWindow;  // whether the window may carry it
        int detached;
        bool cutThrough;
    };
    const std::vector<FixedPoint> notch = Rect(-0.125f, -2, 0.125f, -0.5f);
    const Case cases[] = {
        {"left end", {}, Rect(-0.6f, -1.2f, -0.4f, -0.7f), true, 0, false},
        {"right end", {}, Rect(0.4f, -1.2f, 0.6f, -0.7f), true, 0, false},
        {"through to the axis", {}, Rect(0.25f, -2, 0.375f, 0.5f), false, 1, false},
        {"wider than the piece, up to the axis", {}, Rect(-1, -2, 1, 0.5f), false, 0, true},
        {"wider than the piece, below the axis", {}, Rect(-1, -2, 1, -0.5f), false, 0, false},
        {"touching nothing", {}, Rect(1, -2, 2, -0.5f), false, 0, false},
        {"inside the wood (a cavity)", {}, Rect(-0.2f, -0.8f, 0.2f, -0.6f), false, 0, false},
        {"a cut after a cavity",
         {Rect(-0.2f, -0.8f, 0.2f, -0.6f)},
         Rect(0.3f, -1.2f, 0.4f, -0.9f),
         false,
         0,
         false},
        {"vertex exactly at the window edge",
         {notch},
         fixed(notchX + m, -3000, notchX + m + 400, -1900),
         true,
         0,
         false},
        {"vertex one unit outside the window",
         {notch},
         fixed(notchX + m + 1, -3000, notchX + m + 400, -1900),
         true,
         0,
         false},
        {"sweep edge on a notch wall",
         {notch},
         fixed(notchX, -3000, notchX + 400, -1900),
         true,
         0,
         false},
        {"tip of a tooth cut off",
         {Rect(-0.6f, -2, -0.1f, -0.5f), Rect(0.1f, -2, 0.6f, -0.5f)},
         Rect(-0.2f, -0.8f, 0.2f, -0.7f),
         false,
         1,
         false},
        {"beside an overhang",
         {Rect(-0.2f, -2, 0.2f, -0.6f), Rect(-0.3f, -0.6f, 0, -0.4f)},
         Rect(-0.35f, -0.5f, -0.25f, -0.45f),
         true,
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcess();
        MakeTwins();
        for (const auto& b : c.before) {
            Cut(b);
            ASSERT_TRUE(Same());
        }
        const int localBefore = local->LocalClipCount();
        const int detachedBefore = local->DetachedCount();
        const auto polygonBefore = local->polygon;
        Cut(c.clip);
        EXPECT_TRUE(Same());
        EXPECT_EQ(local->LocalClipCount() - localBefore, c.inWindow ? 1 : 0);
        EXPECT_EQ(local->DetachedCount() - detachedBefore, c.detached);
        EXPECT_EQ(!local->polygon, c.cutThrough);
        if (std::string(c.name) == "touching nothing") {
            EXPECT_EQ(local->polygon, polygonBefore);
        }
        if (c.inWindow) {
            EXPECT_NE(local->polygon, polygonBefore);  // it did cut
        }
    }
}

// The window itself: what it takes and what it refuses.
TEST(ProfileWindow, TakesTheRunAroundTheSweepAndClosesItOnTheAxis) {
    // A fresh 1 x 1 block with a notch: eight points.
    const std::vector<FixedPoint> p = Poly({{-0.5f, 0},
                                            {-0.5f, -1},
                                            {-0.125f, -1},
                                            {-0.125f, -0.5f},
                                            {0.125f, -0.5f},
                                            {0.125f, -1},
                                            {0.5f, -1},
                                            {0.5f, 0}});
    ProfileWindow w;
    ASSERT_TRUE(w.Build(p, 0, Rect(-0.1f, -0.7f, 0.1f, -0.4f)));
    // Only the notch's floor spans the sweep's x-range; its walls stand beside it.
    EXPECT_EQ(w.first, 3u);
    EXPECT_EQ(w.last, 4u);
    EXPECT_EQ(w.polygon, Poly({{-0.125f, -0.5f}, {0.125f, -0.5f}, {0.125f, 0}, {-0.125f, 0}}));
    // A result without its closing path is not the window's piece.
    std::vector<FixedPoint> out;
    EXPECT_FALSE(w.Splice(p, Poly({{-0.125f, -0.5f}, {0.125f, -0.5f}, {0, -0.2f}}), out));
    // The untouched window splices back to the same polygon.
    ASSERT_TRUE(w.Splice(p, w.polygon, out));
    EXPECT_EQ(out, p);
    // A sweep that reaches the axis is the full difference's.
    EXPECT_FALSE(w.Build(p, 0, Rect(-0.1f, -0.7f, 0.1f, 0)));
}

}  // namespace
