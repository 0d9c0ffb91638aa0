#include "content/shop/turned_body.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "platform/core/node.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/painting_controller.h"
#include "workshop/pattern_shape.h"

namespace content::shop {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = kTwoPi * 0.5f;

// Texture v of the revolved slab's ring at the point `at` (plane units) of the way round
// its outer surface: front face from the axis down to the rim, the rim, the back face up.
// The slab's v is its ring angle over a full turn times 0.8; the front face holds the
// angles 180 to 260.4 degrees (y = m sin), the rim 260.4 to 279.6 (z = R cos), the back
// face 279.6 to 360.
float SlabV(float at, float m, float halfThickness) {
    const float R = halfThickness * 6.f;
    float angle;  // radians
    if (m <= 1e-4f || R <= 1e-6f) {
        angle = kTwoPi * 0.75f;
    } else {
        const float face = game::PatternShape::kSlabDepth * m, rim = 2 * halfThickness;
        const float total = 2 * face + rim;
        at = std::clamp(at, 0.f, total);
        if (at < face)
            angle = kPi + std::asin(std::clamp(at / m, 0.f, 1.f));
        else if (at < face + rim)
            angle = kTwoPi - std::acos(std::clamp((at - face - halfThickness) / R, -1.f, 1.f));
        else
            angle = kTwoPi - std::asin(std::clamp((total - at) / m, 0.f, 1.f));
    }
    return angle / kTwoPi * 0.8f;
}

// A face holds kSlabDepth radians of every ring (its length is kSlabDepth times the
// ring's radius), centred on the front (a quarter turn) and on the back.
constexpr float kFaceHalfAngle = game::PatternShape::kSlabDepth * 0.5f;
constexpr float kFrontFrom = kPi * 0.5f - kFaceHalfAngle, kFrontTo = kPi * 0.5f + kFaceHalfAngle;
constexpr float kBackFrom = kPi * 1.5f - kFaceHalfAngle, kBackTo = kPi * 1.5f + kFaceHalfAngle;
// Band texels are read this far inside the face's edge row (in v), clear of the slab's
// neighbouring strip.
constexpr float kBandInset = 2.f / 1024.f;

// The ring's angles from the top (0) over the front to the top again (2 pi): a coarse
// step in the bands, a finer one on the faces (their v follows an arc sine), and the
// faces' edges exactly, so that every triangle lies wholly on a face or in a band.
std::vector<float> RingAngles(int segments) {
    std::vector<float> a;
    const int faceSteps = std::max(8, segments / 3);
    auto face = [&](float from, float to) {
        for (int i = 0; i <= faceSteps; ++i)
            a.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(faceSteps));
    };
    auto band = [&](float from, float to, bool last) {
        const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / kTwoPi * segments)));
        for (int i = 1; i < steps + (last ? 1 : 0); ++i)
            a.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
    };
    a.push_back(0);
    band(0, kFrontFrom, false);
    face(kFrontFrom, kFrontTo);
    band(kFrontTo, kBackFrom, false);
    face(kBackFrom, kBackTo);
    band(kBackTo, kTwoPi, true);
    return a;
}

bool OnFace(float angle) {
    return (angle >= kFrontFrom - 1e-5f && angle <= kFrontTo + 1e-5f) ||
           (angle >= kBackFrom - 1e-5f && angle <= kBackTo + 1e-5f);
}

// Texture v at `angle` of a ring of radius m. On a face the slab's face at its true arc
// length; in a band the nearest face's edge row (the top band its axis edges, the bottom
// band its rim edges), so a stroke of colour round the spinning slab makes a ring.
float BodyV(float angle, float m, float halfThickness) {
    const float face = game::PatternShape::kSlabDepth * m, rim = 2 * halfThickness;
    const float frontTop = SlabV(0, m, halfThickness) + kBandInset;
    const float frontRim = SlabV(face, m, halfThickness) - kBandInset;
    const float backRim = SlabV(face + rim, m, halfThickness) + kBandInset;
    const float backTop = SlabV(2 * face + rim, m, halfThickness) - kBandInset;
    if (angle < kFrontFrom) return frontTop;
    if (angle <= kFrontTo) return std::clamp(SlabV(m * (angle - kFrontFrom), m, halfThickness), frontTop, frontRim);
    if (angle < kPi - 1e-5f) return frontRim;
    if (angle < kPi + 1e-5f) return (frontRim + backRim) * 0.5f;
    if (angle < kBackFrom) return backRim;
    if (angle <= kBackTo)
        return std::clamp(SlabV(face + rim + m * (angle - kBackFrom), m, halfThickness), backRim, backTop);
    return backTop;
}

}  // namespace

platform::MeshPtr BuildTurnedBodyMesh(const std::vector<Vec2>& edge, Vec2 origin, float width,
                                      float halfThickness, int segments) {
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->Clear();
    const size_t n = edge.size();
    if (n < 2 || segments < 3) return mesh;
    const std::vector<float> angles = RingAngles(segments);
    const auto ring = static_cast<uint32_t>(angles.size());
    const float w = std::max(width, 1e-6f);
    auto& pos = mesh->vertices;
    auto& nrm = mesh->normals;
    auto& uv = mesh->uv;
    for (size_t i = 0; i < n; ++i) {
        const float x = edge[i].x - origin.x, m = std::max(0.f, edge[i].y - origin.y);
        const float u = (edge[i].x - edge[0].x) / w * 0.8f + 0.1f;
        // The surface's slope along the axis tilts its normal.
        const Vec2 a = edge[i == 0 ? 0 : i - 1], b = edge[std::min(n - 1, i + 1)];
        const float slope = std::fabs(b.x - a.x) > 1e-6f ? (b.y - a.y) / (b.x - a.x) : 0.f;
        for (const float angle : angles) {
            const float c = std::cos(angle), sn = std::sin(angle);
            pos.emplace_back(x, m * c, -m * sn);
            nrm.push_back(glm::normalize(Vec3(-slope, c, -sn)));
            uv.emplace_back(u, BodyV(angle, m, halfThickness));
        }
    }
    // Submesh 0: the faces and the end discs (the live paint); submesh 1: the bands.
    std::vector<uint32_t> faces, bands;
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t j = 0; j + 1 < ring; ++j) {
            const uint32_t a = i * ring + j, b = a + ring;
            auto& out = OnFace((angles[j] + angles[j + 1]) * 0.5f) ? faces : bands;
            out.insert(out.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    // End discs: the centre, then a copy of the end ring facing along the axis.
    for (int end = 0; end < 2; ++end) {
        const uint32_t first = end == 0 ? 0 : static_cast<uint32_t>(n - 1) * ring;
        const float side = end == 0 ? -1.f : 1.f;
        const float cu = end == 0 ? 0.1f : 0.9f;
        const auto centre = static_cast<uint32_t>(pos.size());
        pos.emplace_back(pos[first].x, 0, 0);
        nrm.emplace_back(side, 0, 0);
        uv.emplace_back(cu, 0.9f);
        for (uint32_t j = 0; j < ring; ++j) {
            pos.push_back(pos[first + j]);
            nrm.emplace_back(side, 0, 0);
            uv.emplace_back(cu + 0.09f * std::cos(angles[j]), 0.9f + 0.09f * std::sin(angles[j]));
        }
        for (uint32_t j = 0; j + 1 < ring; ++j) {
            const uint32_t a = centre + 1 + j;
            if (end == 0)
                faces.insert(faces.end(), {centre, a, a + 1});
            else
                faces.insert(faces.end(), {centre, a + 1, a});
        }
    }
    auto& tri = mesh->indices;
    tri = faces;
    tri.insert(tri.end(), bands.begin(), bands.end());
    mesh->subMeshes = {{0, static_cast<uint32_t>(faces.size())},
                       {static_cast<uint32_t>(faces.size()), static_cast<uint32_t>(bands.size())}};
    mesh->MarkChanged();
    return mesh;
}

void TurnedBody::Awake() {
    if (!GetNode()->GetComponent<platform::MeshFilter>()) GetNode()->AddComponent<platform::MeshFilter>();
    if (!GetNode()->GetComponent<platform::MeshRenderer>()) GetNode()->AddComponent<platform::MeshRenderer>();
    Show(false);
}

void TurnedBody::Start() {
    platform::Ref<TurnedBody> self(this);
    auto& bus = game::GUIEventDispatcher::Instance();
    bus.RegisterEvent(game::GUIEventID::StartEvaluating, game::GUIEventCallback([self](const std::any&) {
                          if (TurnedBody* b = self.Get()) b->Show(true);
                      }));
    bus.RegisterEvent(game::GUIEventID::StartLevel, game::GUIEventCallback([self](const std::any&) {
                          if (TurnedBody* b = self.Get()) {
                              b->Show(false);
                              b->ReleaseColourPaint();
                          }
                      }));
    // The paint holds only colours until the first decal.
    bus.RegisterEvent(game::GUIEventID::EnterDecalPainting, game::GUIEventCallback([self](const std::any&) {
                          if (TurnedBody* b = self.Get()) b->KeepColourPaint();
                      }));
    // The profile is in the plane of the workpiece's place on the lathe, where it is cut.
    bus.RegisterEvent(game::GUIEventID::EnterTurning, game::GUIEventCallback([self](const std::any&) {
                          TurnedBody* b = self.Get();
                          platform::Node* workpiece = b ? b->GetNode()->Parent() : nullptr;
                          if (!workpiece) return;
                          const Vec3 p = workpiece->LocalPosition();
                          b->profileOrigin = Vec2(p.x, p.y);
                      }));
}

void TurnedBody::OnDestroy() { ReleaseColourPaint(); }

void TurnedBody::KeepColourPaint() {
    platform::Node* workpiece = GetNode()->Parent();
    auto* paint = workpiece ? workpiece->GetComponent<game::PaintingController>() : nullptr;
    if (!paint) return;
    ReleaseColourPaint();
    colourPaint = paint->GetCopyTexture();
}

void TurnedBody::ReleaseColourPaint() {
    if (colourPaint && colourPaint->IsCreated()) colourPaint->Release();
    colourPaint.reset();
}

void TurnedBody::Show(bool on) {
    platform::Node* workpiece = GetNode()->Parent();
    auto* slab = workpiece ? workpiece->GetComponent<platform::MeshRenderer>() : nullptr;
    auto* renderer = GetNode()->GetComponent<platform::MeshRenderer>();
    auto* turning = workpiece ? workpiece->GetComponent<game::TurningController>() : nullptr;
    if (on && slab && renderer && turning) {
        float half = turning->Height() / 6.f;
        if (auto* builder = workpiece->GetComponent<game::TurningMeshBuilder>(); builder && !builder->isStart)
            half = builder->startRaduis / 6.f;
        mesh = BuildTurnedBodyMesh(turning->Edge(), profileOrigin, turning->Width(), half);
        GetNode()->GetComponent<platform::MeshFilter>()->sharedMesh = mesh;
        // The workpiece's wood and the paint it shows, shaded by this body's own normals.
        auto faces = std::make_shared<platform::Material>(*slab->GetMaterial());
        faces->SetFloat("_FlatFaces", 0);
        auto bands = std::make_shared<platform::Material>(*faces);
        if (colourPaint && colourPaint->IsCreated()) bands->SetTexture("_PaintTex", colourPaint);
        renderer->SetSharedMaterials({std::move(faces), std::move(bands)});
        renderer->SetEnabled(true);
        slab->SetEnabled(false);
        return;
    }
    if (renderer) renderer->SetEnabled(false);
    if (slab) slab->SetEnabled(true);
}

}  // namespace content::shop
