// Paintable textures: the texel-to-surface rasterisation with its padding, refused
// inputs, the capsule brush against a brute-force distance under any node transform, and
// the changed rectangle a stroke leaves for the renderer.
#include "platform/paint/paintable_texture.h"

#include <gtest/gtest.h>

#include <random>

#include "paint_fixture.h"
#include "platform/core/log.h"
#include "platform/paint/color_counter.h"
#include "platform/paint/reference_color.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace {

using namespace painttest;

class PaintableTextureTest : public PaintTest {};

TEST_F(PaintableTextureTest, EachTexelKnowsTheSurfacePointItShows) {
    // The chart covers texel centres 8..23 of 32; two rings of padding around it.
    PaintableTexture* p = Paintable(UvSquare(0.25f, 0.75f), 32);
    ASSERT_TRUE(p->IsBuilt());
    EXPECT_EQ(p->SurfaceTexelCount(), 16u * 16u);
    EXPECT_EQ(p->PaintedTexelCount(), 20u * 20u);
    std::vector<uint32_t> surface = p->SurfacePixels();
    ASSERT_EQ(surface.size(), 256u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            auto point = p->SurfacePoint(x, y);
            bool inChart = x >= 8 && x < 24 && y >= 8 && y < 24;
            bool inPadding = !inChart && x >= 6 && x < 26 && y >= 6 && y < 26;
            ASSERT_EQ(point.has_value(), inChart || inPadding) << x << "," << y;
            bool listed = std::binary_search(surface.begin(), surface.end(), uint32_t(y * 32 + x));
            EXPECT_EQ(listed, inChart) << x << "," << y;
            if (inChart) {
                EXPECT_NEAR(point->x, (x + 0.5f) / 32, 1e-5f);
                EXPECT_NEAR(point->y, (y + 0.5f) / 32, 1e-5f);
                EXPECT_NEAR(point->z, 0, 1e-6f);
            } else if (inPadding) {
                // A padding texel shows a point of the chart next to it.
                EXPECT_GE(point->x, 8.5f / 32 - 1e-5f);
                EXPECT_LE(point->x, 23.5f / 32 + 1e-5f);
            }
        }
}

TEST_F(PaintableTextureTest, BuildRefusesWhatItCannotPaint) {
    struct Case {
        const char* name;
        bool mesh;
        bool uv;
        int size;
    } cases[] = {{"no mesh", false, true, 64},
                 {"no uvs", true, false, 64},
                 {"zero size", true, true, 0},
                 {"huge", true, true, 100000}};
    for (const Case& c : cases) {
        ScopedLogCapture log;
        BuildScope scope;
        Node* n = Node::Create(c.name);
        if (c.mesh) {
            MeshPtr m = UvSquare(0, 1);
            if (!c.uv) m->uv.clear();
            n->AddComponent<MeshFilter>(m);
        }
        auto* p = n->AddComponent<PaintableTexture>();
        p->width = p->height = c.size;
        EXPECT_FALSE(p->Build()) << c.name;
        EXPECT_FALSE(p->IsBuilt()) << c.name;
        EXPECT_TRUE(log.Contains("paint: \"" + std::string(c.name) + "\"")) << c.name;
        // Painting an unbuilt texture is a no-op, not a crash.
        EXPECT_EQ(p->PaintCapsule(Vec3(0), Vec3(1), 1, 1, 1, Color::Black()), 0) << c.name;
    }
}

TEST_F(PaintableTextureTest, CapsulePaintsExactlyTheTexelsWithinTheWorldRadius) {
    struct Case {
        const char* name;
        Vec3 position, euler, scale;
        Vec3 a, b;  // world segment
        float radius;
    } cases[] = {
        {"stamp", Vec3(0), Vec3(0), Vec3(1), Vec3(0.3f, 0.1f, -0.4f), Vec3(0.3f, 0.1f, -0.4f), 0.2f},
        {"segment", Vec3(0), Vec3(0), Vec3(1), Vec3(-0.6f, 0, -0.6f), Vec3(0.6f, 0.2f, -0.2f), 0.15f},
        {"turned, squashed, moved", Vec3(2, -1, 3), Vec3(30, 45, 10), Vec3(2, 0.5f, 1),
         Vec3(2.5f, -1, 2.5f), Vec3(1.5f, -0.8f, 2.8f), 0.25f},
    };
    for (const Case& c : cases) {
        PaintableTexture* p = Paintable(primitives::CreateSphere(0.5f, 32, 24), 128);
        p->GetNode()->SetPosition(c.position);
        p->GetNode()->SetEulerAngles(c.euler);
        p->GetNode()->SetLocalScale(c.scale);
        const Color red(1, 0, 0, 1);
        int changed = p->PaintCapsule(c.a, c.b, c.radius, 1, 1, red);
        int inside = 0;
        for (uint32_t pixel : p->SurfacePixels()) {
            float d = DistanceToSegment(WorldPointOf(*p, pixel), c.a, c.b);
            if (std::abs(d - c.radius) < 1e-4f) continue;  // on the edge: either is right
            bool painted = TexelAt(*p, pixel) == Pack(red);
            ASSERT_EQ(painted, d < c.radius) << c.name << " pixel " << pixel << " d " << d;
            inside += painted;
        }
        EXPECT_GT(inside, 20) << c.name;
        // Padding texels paint too, so the count is at least the surface's share.
        EXPECT_GE(changed, inside) << c.name;
    }
}

TEST_F(PaintableTextureTest, GridShortcutsPaintWhatOneBigCellPaints) {
    // The same random strokes on two copies: the fine grid (cells skipped when far, filled
    // whole inside the hard core, skipped when already the colour) against one cell
    // holding every texel, which tests each texel the plain way.
    PaintableTexture* fine = Paintable(primitives::CreateSphere(0.5f, 32, 24), 96);
    PaintableTexture* plain = Paintable(primitives::CreateSphere(0.5f, 32, 24), 96);
    plain->cellSize = 10;
    ASSERT_TRUE(plain->Build());
    for (auto* p : {fine, plain}) {
        p->GetNode()->SetEulerAngles(Vec3(10, 70, 0));
        p->GetNode()->SetLocalScale(Vec3(1.3f));
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.7f, 0.7f), unit(0, 1);
    const Color colors[] = {Color(1, 0, 0, 1), Color(0, 0, 1, 1), Color(0.2f, 0.8f, 0.4f, 1)};
    for (int stroke = 0; stroke < 150; ++stroke) {
        Vec3 a(u(rng), u(rng), u(rng)), b = a + 0.2f * Vec3(u(rng), u(rng), u(rng));
        // Mostly full strength and hard, so the whole-cell shortcuts come up often.
        const bool strong = stroke % 4 != 0;
        const float radius = 0.1f + 0.25f * unit(rng);
        const float hardness = strong ? 0.8f + 0.2f * unit(rng) : unit(rng);
        const float opacity = strong ? 1 : 0.3f + 0.6f * unit(rng);
        const Color c = colors[(stroke / 3) % 3];  // repeats, as a lingering brush does
        int n1 = fine->PaintCapsule(a, b, radius, hardness, opacity, c);
        int n2 = plain->PaintCapsule(a, b, radius, hardness, opacity, c);
        ASSERT_EQ(n1, n2) << "stroke " << stroke;
        ASSERT_EQ(fine->GetTexture()->Pixels(), plain->GetTexture()->Pixels()) << "stroke " << stroke;
        if (stroke == 100) {
            fine->Clear(Color::White());
            plain->Clear(Color::White());
        }
    }
}

// The stamp written the plain way: every texel that has a surface point, on a node at the
// origin (world = local), in the same arithmetic as the brush, so the two agree exactly.
struct ReferenceStamp {
    Vec3 a, b;
    float radius, hardness, opacity;
    Color color;

    // Returns how many texels changed.
    int Apply(const PaintableTexture& p, std::vector<PackedColor>& texels) const {
        const int w = p.GetTexture()->Width(), h = p.GetTexture()->Height();
        const Vec3 e = b - a;
        const float ee = glm::dot(e, e);
        const float invEe = ee > 1e-20f ? 1.f / ee : 0.f;
        const float hard = std::clamp(hardness, 0.f, 1.f), strength = std::min(opacity, 1.f);
        const PackedColor to = Pack(color);
        int changed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::optional<Vec3> q = p.SurfacePoint(x, y);
                if (!q) continue;
                const Vec3 d = *q - a;
                const float t = std::clamp((d.x * e.x + d.y * e.y + d.z * e.z) * invEe, 0.f, 1.f);
                const Vec3 off(d.x - t * e.x, d.y - t * e.y, d.z - t * e.z);
                const float d2 = off.x * off.x + off.y * off.y + off.z * off.z;
                if (!(d2 < radius * radius)) continue;
                const float r = std::sqrt(d2) * (1.f / radius);
                float s = 1;
                if (r > hard) {
                    const float u = (1 - r) / (1 - hard);
                    s = u * u * (3 - 2 * u);
                }
                const float alpha = strength * s;
                PackedColor& texel = texels[size_t(y) * w + x];
                PackedColor next = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const int from = int((texel >> shift) & 255), goal = int((to >> shift) & 255);
                    const float v = float(goal - from) * alpha;
                    const int step = int(v + (v >= 0 ? 0.5f : -0.5f));
                    next |= PackedColor(from + step) << shift;
                }
                changed += next != texel;
                texel = next;
            }
        return changed;
    }
};

TEST_F(PaintableTextureTest, StrokesMatchAPlainStampTexelByTexel) {
    // Soft edges, partial opacity, repeated stamps (soft edges creeping towards the
    // colour), a brush dragged in small steps as frames do, a ray through both walls, a
    // hard edge and a colour over a colour; on grids from one texel a cell to one cell.
    const Color base = Color::Hex(0xfff3ea), pink = Color::Hex(0xff6f9f),
                green = Color::Hex(0x3cc3a0);
    std::vector<ReferenceStamp> strokes;
    auto add = [&](int times, ReferenceStamp s) { strokes.insert(strokes.end(), times, s); };
    add(3, {Vec3(0.1f, 0.2f, -0.45f), Vec3(0.1f, 0.2f, -0.45f), 0.25f, 0.75f, 1, pink});
    add(6, {Vec3(-0.3f, 0, -0.4f), Vec3(-0.3f, 0, -0.4f), 0.3f, 0, 0.4f, pink});
    for (int i = 0; i < 20; ++i) {
        const Vec3 at(-0.4f + 0.03f * i, -0.15f, -0.5f);
        add(1, {at, at + Vec3(0, 0.2f, 0.9f), 0.12f, 0.75f, 1, pink});
    }
    add(4, {Vec3(0.2f, -0.7f, 0), Vec3(0.2f, 0.7f, 0.1f), 0.1f, 0.5f, 0.7f, green});
    add(2, {Vec3(0, 0, -0.6f), Vec3(0.1f, 0, -0.3f), 0.2f, 1, 1, green});
    add(3, {Vec3(0.05f, 0.1f, -0.5f), Vec3(0.3f, 0.1f, -0.4f), 0.3f, 0.75f, 1, pink});
    for (float cellSize : {0.f, 0.04f, 0.15f, 10.f}) {
        PaintableTexture* p = Paintable(primitives::CreateSphere(0.5f, 24, 16), 64, base);
        p->cellSize = cellSize;
        ASSERT_TRUE(p->Build());
        auto* counter = p->GetNode()->AddComponent<ColorCounter>();
        for (Color c : {base, pink, green}) {
            auto* ref = Node::Create("Ref")->AddComponent<ReferenceColor>();
            ref->color = c;
            counter->references.emplace_back(ref);
        }
        counter->Total();
        std::vector<PackedColor> expected(size_t(64) * 64, Pack(base));
        for (size_t k = 0; k < strokes.size(); ++k) {
            const ReferenceStamp& s = strokes[k];
            const int want = s.Apply(*p, expected);
            ASSERT_EQ(p->PaintCapsule(s.a, s.b, s.radius, s.hardness, s.opacity, s.color), want)
                << "cell " << cellSize << " stroke " << k;
            for (uint32_t pixel = 0; pixel < expected.size(); ++pixel)
                ASSERT_EQ(TexelAt(*p, pixel), expected[pixel])
                    << "cell " << cellSize << " stroke " << k << " pixel " << pixel;
        }
        // The counters followed: each surface texel to its nearest reference.
        std::vector<int> want(3, 0);
        int between = 0;
        for (uint32_t pixel : p->SurfacePixels()) {
            between += expected[pixel] != Pack(base) && expected[pixel] != Pack(pink) &&
                       expected[pixel] != Pack(green);
            int best = 0, bestD = -1;
            for (int r = 0; r < 3; ++r) {
                const PackedColor ref = Pack(counter->references[r]->color);
                int dist = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const int c = int((expected[pixel] >> shift) & 255) - int((ref >> shift) & 255);
                    dist += c * c;
                }
                if (bestD < 0 || dist < bestD) best = r, bestD = dist;
            }
            ++want[best];
        }
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(counter->CountAt(size_t(r)), want[r]) << "cell " << cellSize;
        // The strokes did more than fill: soft edges left texels between the colours.
        EXPECT_GT(want[1], 100);
        EXPECT_GT(want[2], 20);
        EXPECT_GT(between, 100);
    }
}

TEST_F(PaintableTextureTest, StrengthFallsOffPastTheHardCoreAndFollowsOpacity) {
    PaintableTexture* p = Paintable(UvSquare(0, 1), 64, Color::Black());
    auto channel = [&](float x) {
        int px = int(x * 64);
        return int(TexelAt(*p, uint32_t(32 * 64 + px)) & 255);
    };
    // Hardness 0.5: full inside half the radius, then fading out to nothing at the radius.
    p->PaintCapsule(Vec3(0.5f, 0.5f, 0), Vec3(0.5f, 0.5f, 0), 0.25f, 0.5f, 1, Color(1, 0, 0, 1));
    EXPECT_EQ(channel(0.5f), 255);
    EXPECT_EQ(channel(0.6f), 255);
    EXPECT_GT(channel(0.68f), 60);
    EXPECT_LT(channel(0.68f), 200);
    EXPECT_LT(channel(0.72f), channel(0.68f));
    EXPECT_EQ(channel(0.5f + 0.26f), 0);
    // Opacity 0.5 goes half the way from what is there.
    p->PaintCapsule(Vec3(0.5f, 0.5f, 0), Vec3(0.5f, 0.5f, 0), 0.05f, 1, 0.5f, Color(0, 0, 0, 1));
    EXPECT_NEAR(channel(0.5f), 128, 1);
}

TEST_F(PaintableTextureTest, StrokeMarksOnlyTheRectangleItChangedAndShowsOnTheMaterial) {
    BuildScope scope;
    Node* n = Node::Create("Shoe");
    n->AddComponent<MeshFilter>(UvSquare(0, 1));
    n->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Atelier/Lit"));
    auto* p = n->AddComponent<PaintableTexture>();
    p->width = p->height = 100;
    ASSERT_TRUE(p->Build());
    // The renderer's own material shows the texture.
    MaterialPtr shown = n->GetComponent<MeshRenderer>()->SharedMaterial();
    EXPECT_EQ(shown->GetTexture("_PaintTex"), p->GetTexture());

    const Texture& tex = *p->GetTexture();
    tex.TakePendingRegion();  // as the renderer does after an upload
    uint64_t before = tex.Version();
    ASSERT_GT(p->PaintCapsule(Vec3(0.3f, 0.6f, 0), Vec3(0.4f, 0.6f, 0), 0.05f, 1, 1,
                              Color(0, 0, 1, 1)),
              0);
    // Bounds of what differs from the base, by a full scan.
    int x0 = 100, y0 = 100, x1 = -1, y1 = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (!(tex.GetPixel(x, y) == Color::White())) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    EXPECT_EQ(tex.PendingRegion(), (TexelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
    EXPECT_EQ(tex.PendingBase(), before);
    EXPECT_LT(tex.PendingRegion().w * tex.PendingRegion().h, 100 * 100 / 8);

    // Painting what is already there changes nothing and marks nothing.
    tex.TakePendingRegion();
    uint64_t now = tex.Version();
    EXPECT_EQ(p->PaintCapsule(Vec3(0.35f, 0.6f, 0), Vec3(0.35f, 0.6f, 0), 0.02f, 1, 1,
                              Color(0, 0, 1, 1)),
              0);
    EXPECT_EQ(tex.Version(), now);
    EXPECT_TRUE(tex.PendingRegion().Empty());
}

}  // namespace
