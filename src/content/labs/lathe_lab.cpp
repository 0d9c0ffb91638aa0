/*
 * Builds a lathe scene entirely in code and registers it under a name, so it exists only when that
 * scene is built. The builder makes the wood first and hands its controller to the flat
 * projection, the chisel and a driver component. The driver then works frame by frame: it moves
 * the chisel's body along a timed path until a touch or mouse press ends the demo, and it resets
 * the wood some time after its polygon is gone. The chisel's mesh, cutting shape and collider
 * share one outline, and the visual helpers here make the grain texture and the blade.
 */
#include "content/labs/lathe_lab.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lathe/chisel_shape.h"
#include "lathe/turning_chisel.h"
#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "lathe/turning_mesh_projection_builder.h"
#include "lathe/add_edge_points.h"
#include "lathe/touch_drag_chisel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/physics2d/circle_collider2d.h"
#include "platform/physics2d/edge_collider2d.h"
#include "platform/physics2d/polygon_collider2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"

namespace content {

namespace {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

// Width runs along the turning axis and is centred on x = 0 by the stocks' placing. Height is the
// depth of material below the axis, so it becomes the radius once the wood is turned.
constexpr float kWoodWidth = 2.0f;
constexpr float kWoodHeight = 0.6f;

// Carves a short pass by itself until the first touch, and puts a fresh blank on the
// lathe a second after the wood was cut through.
class LatheLabDriver : public platform::Component {
public:
    // The driver reads these through Get() and tests the result, so a missing wood or chisel body
    // skips that part of the frame.
    platform::Ref<game::TurningController> wood;
    platform::Ref<platform::Rigidbody2D> chiselBody;
    platform::Ref<game::TurningChisel> chisel;

    // Input is checked before the demo moves, so the frame of the first touch already leaves the
    // chisel to the player. Nothing sets demo back to true, so the pass is not repeated after a
    // reset of the wood.
    void Update() override {
        const float dt = platform::GetTime().deltaTime;
        platform::Input& in = platform::Engine::Get().GetInput();
        if (in.TouchCount() > 0 || in.GetMouseButton(0)) demo = false;
        if (demo) DemoStep(dt);
        game::TurningController* w = wood.Get();
        // A null polygon is taken as the sign that the wood was cut through. The time adds up over
        // such frames, and must pass one second before the blank is replaced.
        if (w && !w->polygon) {
            cutThroughFor += dt;
            if (cutThroughFor > 1.f) {
                w->ResetState();
                cutThroughFor = 0;
            }
        }
    }

private:
    // The path depends on elapsed time alone, not on where the body is, so a long frame skips
    // ahead on the same curve.
    void DemoStep(float dt) {
        platform::Rigidbody2D* body = chiselBody.Get();
        if (!body) return;
        t += dt;
        // Up under the blank, then along it at a wavy depth: a heel-like profile.
        Vec2 target;
        // The rise goes from y = -1.2 to -0.75 at x = -1.15, which is outside the wood's end at x
        // = -1, so the blade comes up beside the blank.
        if (t < 0.6f) {
            target = Vec2(-1.15f, -1.2f + t * 0.75f);
        } else {
            // s runs from 0 to 1 between t = 0.6 and t = 3.6 and is then held at 1, which keeps x
            // from passing 1.15. At x = 0 the body is at y = -0.34, and the blade's tip, 0.02
            // higher, is at -0.32.
            const float s = std::min((t - 0.6f) / 3.f, 1.f);
            const float x = -1.15f + 2.3f * s;
            target = Vec2(x, -0.48f + 0.14f * std::cos(x * 2.6f));
        }
        // The end of the pass sends the body back to the place where the builder put it. The flag
        // is cleared here, but this last target is still applied below.
        if (t > 3.8f) {
            demo = false;
            target = Vec2(0, -1.3f);
        }
        body->MovePosition(target);
    }
    bool demo = true;
    float t = 0;
    // Seconds gathered while the wood has no polygon; set back to zero together with the wood.
    float cutThroughFor = 0;
};

// Long grain along the turning axis with soft growth rings: u runs along the wood, v around.
platform::TexturePtr WoodGrainTexture() {
    constexpr int n = 256;
    auto tex = std::make_shared<platform::Texture>(n, n, Color::White());
    tex->wrap = platform::WrapMode::Repeat;
    tex->name = "WoodGrain";
    const Color light = Color::Hex(0xf1c48f), dark = Color::Hex(0xc98d55);
    for (int y = 0; y < n; ++y) {
        // Sampling at texel centres keeps u and v strictly between 0 and 1.
        const float v = (y + 0.5f) / n;
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n;
            // Two sine waves along u bend the rings by at most 0.055 of the texture's height, so
            // they don't look ruled.
            const float wobble = 0.035f * std::sin(u * 19.f + v * 5.f) + 0.02f * std::sin(u * 47.f);
            // Nine light and dark bands fit in v, with ring between 0 and 1.
            const float ring = 0.5f + 0.5f * std::sin((v + wobble) * 2 * 3.14159265f * 9.f);
            const float fleck = 0.06f * std::sin(u * 311.f + v * 97.f);
            // Squaring the ring value makes the dark bands narrower than the light ones. The blend
            // peaks at 0.8 + 0.06 = 0.86, so the full dark colour is not reached, and the clamp
            // catches the fleck pushing a light band below 0.
            tex->SetPixel(
                x, y,
                platform::Lerp(light, dark, std::clamp(ring * ring * 0.8f + fleck, 0.f, 1.f)));
        }
    }
    return tex;
}

// Turns the wood slowly about the turning axis so its turned shape shows.
class SpinAboutAxis : public platform::Component {
public:
    float degreesPerSecond = 90;
    void Update() override {
        // Scaling by the frame time keeps the speed the same at any frame rate: 90 degrees a
        // second at 1/60 s is 1.5 degrees a frame.
        GetNode()->Rotate(Vec3(degreesPerSecond * platform::GetTime().deltaTime, 0, 0));
    }
};

// A flat fan of the outline, slightly thick, for the chisel blade.
platform::MeshPtr BladeMesh(const std::vector<Vec2>& outline, float halfThickness) {
    // Both faces are fans from the first point, so the outline has to be convex, or at least fully
    // visible from that point. The blade's five points give three triangles a face and ten around
    // the side, 16 in all. An empty outline gives an empty mesh.
    auto m = std::make_shared<platform::Mesh>();
    const uint32_t n = static_cast<uint32_t>(outline.size());
    // The front ring takes indices 0 to n - 1 and the back ring n to 2n - 1, so n + i is the point
    // straight behind i. The index code below relies on this order.
    for (float z : {-halfThickness, halfThickness})
        for (const Vec2& p : outline) m->vertices.emplace_back(p.x, p.y, z);
    // The two faces are wound in opposite directions because they look opposite ways.
    for (uint32_t i = 1; i + 1 < n; ++i) {
        m->indices.insert(m->indices.end(), {0, i + 1, i});          // front (z-)
        m->indices.insert(m->indices.end(), {n, n + i, n + i + 1});  // back
    }
    for (uint32_t i = 0; i < n; ++i) {
        // The wrap joins the last point to the first, which closes the side wall.
        const uint32_t j = (i + 1) % n;
        m->indices.insert(m->indices.end(), {i, j, n + j, i, n + j, n + i});
    }
    m->RecalculateNormals();
    return m;
}

platform::MaterialPtr Lit(Color c) {
    return platform::Material::Create("Atelier/Lit", c);
}

void BuildLatheLab() {
    Node* camNode = Node::Create("Main Camera");
    camNode->tag = "MainCamera";
    camNode->SetPosition(Vec3(0, -0.55f, -6.5f));
    auto* camera = camNode->AddComponent<platform::Camera>();
    camera->fieldOfView = 40;
    camera->backgroundColor = Color::Hex(0xfde8dc);

    Node* key = Node::Create("Key Light");
    key->SetEulerAngles(Vec3(35, 25, 0));
    key->AddComponent<platform::Light>()->intensity = 0.85f;
    Node* fill = Node::Create("Fill Light");
    fill->SetEulerAngles(Vec3(-20, -140, 0));
    auto* fillLight = fill->AddComponent<platform::Light>();
    fillLight->intensity = 0.3f;
    fillLight->color = Color::Hex(0xcad9ff);

    // The lathe plane: x along the axis, the axis at y = 0, material below it.
    Node* lathe = Node::Create("Lathe");
    Node* woodNode = Node::Create("Wood", lathe);
    // The filter gets no mesh here; the turned mesh has to come from the turning components added
    // to the same node below.
    woodNode->AddComponent<platform::MeshFilter>();
    auto* woodRenderer = woodNode->AddComponent<platform::MeshRenderer>();
    auto woodMaterial = Lit(Color::Hex(0xffe2c0));
    woodMaterial->name = "Wood";
    woodMaterial->SetMainTexture(WoodGrainTexture());
    woodRenderer->SetSharedMaterial(woodMaterial);
    auto* wood = woodNode->AddComponent<game::TurningController>();
    wood->width = kWoodWidth;
    wood->height = kWoodHeight;
    woodNode->AddComponent<game::TurningMeshBuilder>();
    woodNode->AddComponent<SpinAboutAxis>();
    // A sibling of the wood and not its child, so the spin of the wood does not carry the outline
    // out of the lathe plane.
    Node* outline = Node::Create("Wood Outline", lathe);
    outline->SetLocalPosition(Vec3(0, 0, -0.3f));
    auto* lines = outline->AddComponent<platform::LineRenderer>();
    lines->SetWidth(0.012f);
    lines->SetColor(Color::Hex(0x7a4f2e));
    wood->debugLines = lines;

    // Axis stocks either side, for the look of a lathe.
    for (float side : {-1.f, 1.f}) {
        Node* stock = Node::Create(side < 0 ? "Headstock" : "Tailstock", lathe);
        stock->AddComponent<platform::MeshFilter>(
            platform::primitives::CreateCube(Vec3(0.35f, 0.5f, 0.5f)));
        stock->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(Lit(Color::Hex(0x9fb7d9)));
        // The centre lies at 1 + 0.2 = 1.2 and the cube is 0.35 wide, so its inner face is at
        // 1.025, just clear of the wood's end.
        stock->SetLocalPosition(Vec3(side * (kWoodWidth / 2 + 0.2f), 0, 0.3f));
    }

    // The flat silhouette below the lathe.
    Node* projNode = Node::Create("Projection");
    // This node stands outside the lathe node and is scaled by 0.6, so a full blank 2 units wide
    // shows 1.2 wide.
    projNode->SetPosition(Vec3(0, -2.35f, 0.2f));
    projNode->SetLocalScale(Vec3(0.6f, 0.6f, 1));
    projNode->AddComponent<platform::MeshFilter>();
    projNode->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
        platform::Material::Create("Atelier/Unlit", Color::Hex(0xc98d55)));
    // The projection follows the same controller as the turned mesh, so both show one state of the
    // wood.
    projNode->AddComponent<game::TurningMeshProjectionBuilder>()->controller = wood;

    // Clearing markers along a target profile, and a fail outline close to the axis.
    Node* markers = Node::Create("Markers", lathe);
    // Seven markers from x = -0.9 to 0.9. At x = 0 the marker is at y = -0.38 while the demo's tip
    // passes at -0.32, so the demo's cut goes slightly deeper than the markers.
    for (int i = 0; i < 7; ++i) {
        const float x = -0.9f + 0.3f * static_cast<float>(i);
        Node* m = Node::Create("Marker", markers);
        m->tag = "CliperPoint";
        m->SetLocalPosition(Vec3(x, -0.5f + 0.12f * std::cos(x * 2.6f), -0.35f));
        m->AddComponent<platform::CircleCollider2D>()->radius = 0.03f;
        m->AddComponent<platform::MeshFilter>(platform::primitives::CreateSphere(0.035f, 10, 6));
        m->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(Lit(Color::Hex(0xff7fa8)));
    }
    Node* fail = Node::Create("Fail Outline", lathe);
    fail->tag = "FailColider";
    fail->SetLocalPosition(Vec3(0, 0, -0.35f));
    auto* failLine = fail->AddComponent<platform::LineRenderer>();
    // The positions pushed below are local to this node, so the line must not read them as world
    // points.
    failLine->useWorldSpace = false;
    failLine->SetWidth(0.015f);
    failLine->SetColor(Color::Hex(0xe0425a));
    // One value of p feeds both the child node and the drawn line, which keeps the two in step.
    // The curve lies between y = -0.19 at the ends and -0.12 in the middle.
    for (float x : {-0.6f, -0.3f, 0.f, 0.3f, 0.6f}) {
        const Vec3 p(x, -0.16f + 0.04f * std::cos(x * 4.f), 0);
        Node::Create("Point", fail)->SetLocalPosition(p);
        failLine->positions.push_back(p);
    }
    // The collider is added without points, and comes before AddEdgePoints, as do the child nodes
    // above.
    fail->AddComponent<platform::EdgeCollider2D>();
    fail->AddComponent<game::AddEdgePoints>();

    // The chisel: a pointed blade, dragged in the plane.
    const std::vector<Vec2> blade{
        {-0.07f, -0.35f}, {0.07f, -0.35f}, {0.07f, -0.06f}, {0, 0.02f}, {-0.07f, -0.06f}};
    Node* chiselNode = Node::Create("Chisel", lathe);
    chiselNode->SetLocalPosition(Vec3(0, -1.3f, 0));
    chiselNode->AddComponent<platform::MeshFilter>(BladeMesh(blade, 0.03f));
    chiselNode->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
        Lit(Color::Hex(0xb8c4d6)));
    auto* shape = chiselNode->AddComponent<game::ChiselShape>();
    // The same points serve the mesh, this shape and the collider; changing one alone would make
    // the tool cut somewhere other than where it is seen.
    shape->points = blade;
    auto* body = chiselNode->AddComponent<platform::Rigidbody2D>();
    // The body is moved by position, so gravity must not pull it down between moves, and contacts
    // must not tilt the blade.
    body->gravityScale = 0;
    body->fixedRotation = true;
    auto* collider = chiselNode->AddComponent<platform::PolygonCollider2D>();
    collider->SetPoints(blade);
    // As a trigger it reports overlaps without pushing against what it touches.
    collider->isTrigger = true;
    auto* drag = chiselNode->AddComponent<game::TouchDragChisel>();
    drag->dragRadius = 0.35f;  // a mouse pointer is less exact than the phone's finger
    drag->SetMainCamera(camera);
    // A child of the chisel, so the emitter travels with the blade. It stays quiet until something
    // plays it.
    Node* chipsNode = Node::Create("Chips", chiselNode);
    chipsNode->SetEulerAngles(Vec3(-90, 0, 0));
    auto* chips = chipsNode->AddComponent<platform::ParticleSystem>();
    chips->playOnAwake = false;
    chips->rateOverTime = 60;
    chips->startLifetime = {0.3f, 0.6f};
    chips->startSpeed = {0.8f, 1.6f};
    chips->startSize = {0.03f, 0.06f};
    chips->gravityModifier = 0.4f;
    chips->startColorMin = Color::Hex(0xe8b07a);
    chips->startColorMax = Color::Hex(0xfff0d8);
    auto* chisel = chiselNode->AddComponent<game::TurningChisel>();
    chisel->particleSystem = chips;
    chisel->SetSubject(wood);

    Node* driverNode = Node::Create("Lathe Lab");
    auto* driver = driverNode->AddComponent<LatheLabDriver>();
    // These are set right after the driver is added, from the components built above, so the
    // driver has to be made last.
    driver->wood = wood;
    driver->chiselBody = body;
    driver->chisel = chisel;
}

}  // namespace

void RegisterLatheLab() {
    platform::Engine::Get().RegisterScene("LatheLab", BuildLatheLab);
}

}  // namespace content
