#include "content/shop/turned_body.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "platform/core/node.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/pattern_shape.h"

namespace content::shop {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kTwoPi = 6.2831853f;

// Texture v of the revolved slab's ring at the point `s` of the way (0 to 1) round its
// outer surface: front face from the axis down to the rim, the rim, the back face up.
// The slab's v is its ring angle over a full turn times 0.8; the front face holds the
// angles 180 to 260.4 degrees (y = m sin), the rim 260.4 to 279.6 (z = R cos), the back
// face 279.6 to 360.
float SlabV(float s, float m, float halfThickness) {
    const float depth = game::PatternShape::kSlabDepth;
    const float R = halfThickness * 6.f;
    float angle;  // radians
    if (m <= 1e-4f || R <= 1e-6f) {
        angle = kTwoPi * 0.75f;
    } else {
        const float face = depth * m, rim = 2 * halfThickness, total = 2 * face + rim;
        const float at = std::clamp(s, 0.f, 1.f) * total;
        if (at < face)
            angle = kTwoPi * 0.5f + std::asin(std::clamp(at / m, 0.f, 1.f));
        else if (at < face + rim)
            angle = kTwoPi - std::acos(std::clamp((at - face - halfThickness) / R, -1.f, 1.f));
        else
            angle = kTwoPi - std::asin(std::clamp((total - at) / m, 0.f, 1.f));
    }
    return angle / kTwoPi * 0.8f;
}

}  // namespace

platform::MeshPtr BuildTurnedBodyMesh(const std::vector<Vec2>& edge, Vec2 origin, float width,
                                      float halfThickness, int segments) {
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->Clear();
    const size_t n = edge.size();
    if (n < 2 || segments < 3) return mesh;
    const auto k = static_cast<uint32_t>(segments);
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
        for (uint32_t j = 0; j <= k; ++j) {
            const float s = static_cast<float>(j) / static_cast<float>(k);
            const float c = std::cos(s * kTwoPi), sn = std::sin(s * kTwoPi);
            pos.emplace_back(x, m * c, -m * sn);
            nrm.push_back(glm::normalize(Vec3(-slope, c, -sn)));
            uv.emplace_back(u, SlabV(s, m, halfThickness));
        }
    }
    auto& tri = mesh->indices;
    const uint32_t ring = k + 1;
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t j = 0; j < k; ++j) {
            const uint32_t a = i * ring + j, b = a + ring;
            tri.insert(tri.end(), {a, b, a + 1, a + 1, b, b + 1});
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
        for (uint32_t j = 0; j <= k; ++j) {
            const float s = static_cast<float>(j) / static_cast<float>(k);
            pos.push_back(pos[first + j]);
            nrm.emplace_back(side, 0, 0);
            uv.emplace_back(cu + 0.09f * std::cos(s * kTwoPi), 0.9f + 0.09f * std::sin(s * kTwoPi));
        }
        for (uint32_t j = 0; j < k; ++j) {
            const uint32_t a = centre + 1 + j;
            if (end == 0)
                tri.insert(tri.end(), {centre, a, a + 1});
            else
                tri.insert(tri.end(), {centre, a + 1, a});
        }
    }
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
                          if (TurnedBody* b = self.Get()) b->Show(false);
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
        auto material = std::make_shared<platform::Material>(*slab->GetMaterial());
        material->SetFloat("_FlatFaces", 0);
        renderer->SetSharedMaterial(std::move(material));
        renderer->SetEnabled(true);
        slab->SetEnabled(false);
        return;
    }
    if (renderer) renderer->SetEnabled(false);
    if (slab) slab->SetEnabled(true);
}

}  // namespace content::shop
