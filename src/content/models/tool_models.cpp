// The brush, the tweezers and the drop marker.
//
// Sections: brush · tweezers · drop marker · registration.
#include "content/models/tool_models.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/models/model_art.h"

namespace content::models {

using namespace platform::model;

namespace {

using content::palette::kMetalDark;
using content::palette::kMetalLight;

constexpr Color kHandlePink = Color::Hex(0xFF8FB1);
constexpr Color kGripPink = Color::Hex(0xFFA9C4);

// ------------------------------------------------------------------ brush

Shape BrushHead() {
    // Full round bristles tapering to a soft point; the top hides in the ferrule.
    Shape head = Revolve(SmoothProfile({{0, 0},
                                        {0.0015f, 0.0011f},
                                        {0.0033f, 0.0038f},
                                        {0.0048f, 0.0082f},
                                        {0.0054f, 0.0122f},
                                        {0.0051f, 0.0162f},
                                        {0.0047f, 0.0195f},
                                        {0, 0.0198f}},
                                       5),
                         {.segments = 36, .creaseAngle = 80});
    // Fine streaks of bristle, a little deeper towards the root.
    head.PaintBy([](Vec3 p, Vec3) {
        const float a = std::atan2(p.z, p.x);
        const float streak = 0.94f + 0.06f * std::sin(a * 38 + p.y * 300);
        const float root = 1 - 0.1f * Smoothstep(0.01f, 0.019f, p.y);
        const float v = streak * root;
        return Color(v, v, v, 1);
    });
    return head;
}

Shape BrushFerrule() {
    // A metal sleeve with two crimp grooves.
    Shape f = Revolve({{0, 0.0175f},
                       {0.0046f, 0.0175f},
                       {0.0049f, 0.0188f},
                       {0.0049f, 0.0255f},
                       {0.00465f, 0.0268f},
                       {0.0049f, 0.0281f},
                       {0.0050f, 0.0305f},
                       {0.00475f, 0.0316f},
                       {0.0051f, 0.0328f},
                       {0.0053f, 0.0375f},
                       {0.0054f, 0.0392f},
                       {0, 0.0392f}},
                      {.segments = 32, .creaseAngle = 35});
    f.PaintBy([](Vec3 p, Vec3) { return Lerp(kMetalDark, kMetalLight, Smoothstep(0.017f, 0.036f, p.y) * 0.6f + 0.4f); });
    return f;
}

Shape BrushHandle() {
    // A lacquered handle swelling under the fingers and tapering to a dipped end.
    Shape h = Revolve(SmoothProfile({{0, 0.038f},
                                     {0.0053f, 0.038f},
                                     {0.0057f, 0.05f},
                                     {0.0061f, 0.074f},
                                     {0.0059f, 0.1f},
                                     {0.0049f, 0.134f},
                                     {0.0041f, 0.153f},
                                     {0.0042f, 0.162f},
                                     {0.0033f, 0.1683f},
                                     {0, 0.1702f}},
                                    5),
                      {.segments = 32, .creaseAngle = 60});
    h.PaintBy([](Vec3 p, Vec3) {
        if (p.y > 0.0405f && p.y < 0.0445f) return kGoldDeep;  // a thin gold band
        if (p.y > 0.1535f) return kCream;                       // the dipped end
        return Lerp(kHandlePink, Color::Hex(0xFFB3C9), Smoothstep(0.04f, 0.15f, p.y));
    });
    return h;
}

Model Brush() {
    Shape handle = BrushHandle(), ferrule = BrushFerrule(), head = BrushHead();
    handle.BakeOcclusion({.strength = 0.15f, .rays = 8, .resolution = 32}, {&ferrule});
    head.BakeOcclusion({.strength = 0.25f, .rays = 8, .resolution = 24}, {&ferrule});
    Model m;
    m.Add("Handle", handle, Varnish(0.8f));
    m.Add("Ferrule", ferrule, Metal());
    m.Add("Head", head, Satin(content::palette::kLilac));
    return m;
}

// ------------------------------------------------------------------ tweezers

// One arm's centre line in x-y (the left one, x < 0), tip first.
constexpr Vec2 kArm[] = {{-0.0011f, 0.0f},   {-0.0016f, 0.006f}, {-0.0042f, 0.02f},
                         {-0.0068f, 0.038f}, {-0.0072f, 0.06f},  {-0.0058f, 0.082f},
                         {-0.0038f, 0.096f}};
constexpr float kArmThick = 0.0015f;
constexpr float kJointY = 0.1f;

Shape TweezerArms() {
    // The side view as one outline: up the outside of the left arm, round the spring end,
    // down the outside of the right arm, up its inside to the crotch and down the left
    // arm's inside; pushed out into a blade, then narrowed towards the tips.
    std::vector<Vec2> outside, inside;
    for (Vec2 p : kArm) {
        const float half = kArmThick * (p.y < 0.01f ? 0.6f : 0.5f);
        outside.push_back(p + Vec2(-half, 0));
        inside.push_back(p + Vec2(half, 0));
    }
    std::vector<Vec2> loop;
    for (Vec2 p : outside) loop.push_back(p);
    loop.push_back({-0.0036f, kJointY + 0.004f});
    loop.push_back({0, kJointY + 0.0062f});
    loop.push_back({0.0036f, kJointY + 0.004f});
    for (auto it = std::rbegin(outside); it != std::rend(outside); ++it) loop.emplace_back(-it->x, it->y);
    for (Vec2 p : inside) loop.emplace_back(-p.x, p.y);
    loop.push_back({0, 0.0915f});  // the crotch between the arms
    for (auto it = std::rbegin(inside); it != std::rend(inside); ++it) loop.push_back(*it);
    // The tips close the loop at the bottom: the last inside point is the left tip's.
    Shape arms = Extrude(Outline::Smooth(loop, 3), {.depth = 0.0064f, .bevel = 0.0005f, .bevelSegments = 2});
    for (Vec3& p : arms.positions) p.z *= 0.42f + 0.58f * Smoothstep(0.0f, 0.034f, p.y);
    arms.SmoothNormals(40);
    arms.PaintBy([](Vec3 p, Vec3) { return Lerp(kMetalDark, kMetalLight, 0.55f + 0.45f * Smoothstep(0.0f, 0.09f, p.y)); });
    return arms;
}

Shape TweezerGrips() {
    // Soft ribbed pads on the outside of both arms, where the fingers press.
    Shape grips;
    for (float side : {-1.f, 1.f}) {
        Shape pad = Extrude(Outline::RoundedRect({0.0017f, 0.03f}, 0.0008f, 3),
                            {.depth = 0.0058f, .bevel = 0.0007f, .bevelSegments = 2});
        pad.PaintBy([](Vec3 p, Vec3) {
            const float rib = 0.5f + 0.5f * std::sin(p.y * 900);
            return Lerp(kGripPink, kHandlePink, rib * 0.6f);
        });
        // Along the arm between y 0.038 and 0.07, on its outer face.
        const float tilt = std::atan2(kArm[4].x - kArm[3].x, kArm[4].y - kArm[3].y) * platform::kRad2Deg;
        pad.Rotate({0, 0, side * tilt}).Translate({side * -(0.0072f + kArmThick * 0.5f + 0.0006f), 0.054f, 0});
        grips.Merge(pad);
    }
    grips.SmoothNormals(40);
    return grips;
}

Model Tweezers() {
    Shape arms = TweezerArms(), grips = TweezerGrips();
    arms.BakeOcclusion({.strength = 0.2f, .rays = 8, .resolution = 32}, {&grips});
    Model m;
    m.Add("Arms", arms, Metal());
    m.Add("Grips", grips, Satin(Color::White()));
    m.AddPivot("DiamondPos", Vec3(0));
    return m;
}

// ------------------------------------------------------------------ drop marker

Model DropMarker() {
    // A target ring with four short ticks pointing in.
    std::vector<Vec3> ring;
    for (int k = 0; k < 40; ++k) {
        const float a = 2 * kPi * k / 40;
        ring.emplace_back(0.0062f * std::cos(a), 0, 0.0062f * std::sin(a));
    }
    Shape marker = Tube(ring, 0.00075f, true, 8);
    for (int k = 0; k < 4; ++k) {
        const float a = kPi / 2 * k + kPi / 4;
        const Vec3 d(std::cos(a), 0, std::sin(a));
        marker.Merge(Tube({d * 0.0062f, d * 0.0041f}, 0.0006f, false, 6));
    }
    Shape dot = Revolve(SmoothProfile({{0.0013f, 0}, {0.0011f, 0.0006f}, {0, 0.0008f}}, 3), {.segments = 16});
    marker.Merge(dot);
    marker.SmoothNormals(50);
    Model m;
    m.Add("Marker", marker, Surface{.shader = "Atelier/Unlit", .color = Color::Hex(0xFF6F9F)});
    return m;
}

}  // namespace

platform::MeshPtr BrushSlots() {
    platform::model::ModelPtr model = ModelLibrary::Get("Brush");
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->name = "Brush/Slots";
    if (!model) return mesh;
    for (const char* name : {"Handle", "Ferrule", "Head"}) {
        const int i = model->Find(name);
        if (i < 0 || !model->parts[i].mesh) continue;
        const platform::Mesh& part = *model->parts[i].mesh;
        const auto base = static_cast<uint32_t>(mesh->vertices.size());
        mesh->subMeshes.push_back({static_cast<uint32_t>(mesh->indices.size()),
                                   static_cast<uint32_t>(part.indices.size())});
        mesh->vertices.insert(mesh->vertices.end(), part.vertices.begin(), part.vertices.end());
        mesh->normals.insert(mesh->normals.end(), part.normals.begin(), part.normals.end());
        mesh->colors.insert(mesh->colors.end(), part.colors.begin(), part.colors.end());
        mesh->uv.insert(mesh->uv.end(), part.uv.begin(), part.uv.end());
        mesh->uv2.insert(mesh->uv2.end(), part.uv2.begin(), part.uv2.end());
        for (uint32_t idx : part.indices) mesh->indices.push_back(base + idx);
    }
    mesh->MarkChanged();
    return mesh;
}

std::vector<platform::MaterialPtr> BrushSlotMaterials(Color head) {
    auto lit = [](Color c, float specular, float smoothness) {
        auto m = platform::Material::Create("Atelier/Lit", c);
        m->SetFloat("_Specular", specular);
        m->SetFloat("_Smoothness", smoothness);
        return m;
    };
    return {lit(Color::White(), 0.32f, 0.8f), lit(Color::White(), 0.75f, 0.86f), lit(head, 0.1f, 0.35f)};
}

void RegisterToolModels() {
    ModelLibrary::Register("Brush", Brush, "Tools");
    ModelLibrary::Register("Tweezers", Tweezers, "Tools");
    ModelLibrary::Register("DropMarker", DropMarker, "Tools");
}

}  // namespace content::models
