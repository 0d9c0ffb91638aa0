#include "content/play/carve_heel_sets.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "content/hud/hud_art.h"
#include "content/models/heel_profiles.h"
#include "content/play/carve_models.h"
#include "content/play/play_parts.h"
#include "lathe/add_edge_points.h"
#include "platform/physics2d/circle_collider2d.h"
#include "platform/physics2d/edge_collider2d.h"
#include "platform/render/primitives.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;
namespace art = content::hud_art;

namespace {

constexpr float kMarkerRadius = 0.22f;
constexpr float kMarkerLookZ = -0.55f - kHeelSetZ;  // just in front of the wood's face
constexpr float kPlaneZ = -kHeelSetZ;               // the chisel's plane
constexpr float kFireZ = -0.6f - kHeelSetZ;

Node* Point(const char* name, Node* parent, Vec2 p, float z) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition(Vec3(p.x, p.y, z));
    return n;
}

void Marker(Node* group, Vec2 p) {
    Node* m = Point("Marker", group, p, 0);
    m->tag = "CliperPoint";
    m->AddComponent<platform::CircleCollider2D>()->radius = kMarkerRadius;
    Node* disc = Shape("Ring", m, primitives::CreateCylinder(0.27f, 0.27f, 0.04f, 28),
                       Color::White(), Vec3(0, 0, kMarkerLookZ + 0.06f));
    disc->SetLocalEulerAngles(Vec3(90, 0, 0));
    Shape("Dot", m, primitives::CreateSphere(0.19f, 20, 12), art::kPink,
          Vec3(0, 0, kMarkerLookZ - 0.02f));
}

// The fail chain of one outline: from near the axis at the seat, along the outline
// `inset` inside it, back up to the axis at the tip.
void FailChain(Node* parent, const char* name, const HeelOnStage& h,
               const std::function<float(float)>& radius, float side) {
    Node* chain = Node::Create(name, parent);
    chain->tag = "FailColider";
    chain->AddComponent<platform::EdgeCollider2D>();
    chain->AddComponent<game::AddEdgePoints>();
    constexpr float kNearAxis = 0.05f;
    auto at = [&](float s) {
        const float r = radius(s);
        const float inset = std::min(0.3f, 0.45f * r);
        return Vec2(h.X(s), side * (r - inset));
    };
    Point("P", chain, Vec2(h.x0, side * kNearAxis), kPlaneZ);
    for (int i = 0; i <= 16; ++i) Point("P", chain, at(static_cast<float>(i) / 16), kPlaneZ);
    Point("P", chain, Vec2(h.x1, side * kNearAxis), kPlaneZ);
}

}  // namespace

Node* BuildHeelSet(Node* parent, int model) {
    const models::HeelProfile& p = models::HeelProfileOf(model);
    const HeelOnStage h = HeelStageOf(model);
    auto back = [&](float s) { return p.BackAt(s) * h.scale; };
    auto front = [&](float s) { return p.FrontAt(s) * h.scale; };

    Node* set = Node::Create("HeelSet", parent);
    set->SetLocalPosition(Vec3(0, 0, kHeelSetZ));
    Node* down = Node::Create("DownPoints", set);
    Node* up = Node::Create("UpPoints", set);
    Node* fire = Node::Create("FirePath", set);
    Node* show = Node::Create("TargetShow", set);
    Node* downPath = Node::Create("DownPath", set);
    Node* upPath = Node::Create("UpPath", set);
    Node* fail = Node::Create("FailOutline", set);

    for (int i = 0; i < kMarkersPerOutline; ++i) {
        const float s = 0.04f + 0.92f * static_cast<float>(i) / (kMarkersPerOutline - 1);
        Marker(down, Vec2(h.X(s), -back(s)));
        Marker(up, Vec2(h.X(s), front(s)));
    }

    // Auto paths: in from beyond the seat, along the outline with the blade's tip, out past
    // the tip and down. The up path is the same above the axis (it comes down with the
    // turn-over).
    auto path = [&](Node* group, const std::function<float(float)>& r, float side) {
        Point("In", group, Vec2(h.x0 - 0.5f, side * (r(0) + 0.5f)), kPlaneZ);
        for (int i = 0; i <= 14; ++i) {
            const float s = static_cast<float>(i) / 14;
            Point("Along", group, Vec2(h.X(s), side * r(s)), kPlaneZ);
        }
        Point("Out", group, Vec2(h.x1 + 0.5f, side * (r(1) + 0.5f)), kPlaneZ);
        Point("Away", group, Vec2(h.x1 + 0.5f, side * (kBlankHeight + 1.2f)), kPlaneZ);
    };
    path(downPath, back, -1);
    path(upPath, front, 1);

    // The fire traces the whole silhouette: the back from seat to tip, the front back.
    for (int i = 0; i <= 8; ++i) {
        const float s = static_cast<float>(i) / 8;
        Point("Fire", fire, Vec2(h.X(s), -back(s)), kFireZ);
    }
    for (int i = 8; i >= 0; --i) {
        const float s = static_cast<float>(i) / 8;
        Point("Fire", fire, Vec2(h.X(s), front(s)), kFireZ);
    }

    // Shown after the turn-over; the ray brings its first child, the polished heel.
    BuildPolishedHeel(show, model)->SetLocalPosition(Vec3(0, 0, -kHeelSetZ));
    show->GetChild(0)->SetActive(false);
    show->SetActive(false);

    FailChain(fail, "Lower", h, back, -1);
    FailChain(fail, "Upper", h, front, 1);
    return set;
}

}  // namespace content::play
