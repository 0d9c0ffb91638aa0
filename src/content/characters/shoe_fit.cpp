#include "content/characters/shoe_fit.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "content/art/palette.h"
#include "content/characters/characters.h"
#include "content/characters/rig.h"
#include "content/characters/skin_weights.h"
#include "platform/model/kit.h"

namespace content::characters {

using namespace platform;
using namespace platform::model;

Surface ShoeSurface(Color color) {
    return Surface{.color = color, .floats = {{"_Specular", 0.4f}, {"_Smoothness", 0.78f}, {"_Wrap", 0.2f}}};
}

namespace {

constexpr float kX = -0.1f;  // the left foot's middle

// The left foot's solid grown by `inflate` (the foot's own primitives, see the body).
Field FootField(float inflate) {
    const float x = kX, g = inflate;
    return Union({Sphere(0.03f + g).Moved({x, 0.108f, -0.03f}),
                  Capsule({x, 0.105f, -0.01f}, {x, 0.042f, 0.098f}, 0.03f + g, 0.025f + g),
                  Ellipsoid({0.03f + g, 0.018f + g, 0.042f + g}).Turned({8, 0, 0}).Moved({x, 0.032f, 0.13f})},
                 0.02f);
}

// Everything above a plane through `at` that falls by `degrees` toward the toes.
Field Above(Vec3 at, float degrees) {
    return RoundedBox({0.3f, 0.3f, 0.6f}, 0.01f).Turned({degrees, 0, 0}).Moved(at + EulerToQuat({degrees, 0, 0}) * Vec3(0, 0.15f, 0));
}

// A slab across the foot between two depths.
Field Slab(float z0, float z1) {
    return RoundedBox({0.2f, 0.4f, z1 - z0}, 0.002f).Moved({kX, 0.1f, 0.5f * (z0 + z1)});
}

// The sole under the arch, `thick` deep.
Shape Sole(float thick, Color color) {
    Shape base = Loft(Spline({{kX, 0.079f, -0.078f},
                              {kX, 0.079f, -0.035f},
                              {kX, 0.05f, 0.025f},
                              {kX, 0.009f, 0.09f},
                              {kX + 0.002f, 0.006f, 0.15f},
                              {kX + 0.004f, 0.011f, 0.2f}}),
                      Outline::RoundedRect({1, thick}, thick * 0.5f, 3),
                      {.rings = 40,
                       .width = Curve{{0, 0.03f}, {0.05f, 0.05f}, {0.3f, 0.046f}, {0.6f, 0.07f}, {0.85f, 0.058f}, {1, 0.018f}}});
    base.Paint(color);
    return base;
}

Shape Heel(float top, float bottom, Color color, Color lift) {
    // The capsule's round end stands on the floor.
    const float foot = std::max(0.006f, bottom);
    Shape heel = Polygonize(Union(Capsule({kX, 0.074f, -0.054f}, {kX, foot, -0.062f}, top, bottom),
                                  Cylinder(0.007f, bottom + 0.0012f, 0.002f).Moved({kX, 0.0035f, -0.062f}), 0.003f),
                            {.cellSize = std::max(0.0025f, bottom * 0.5f)});
    heel.Paint(color).PaintWhere([](Vec3 p, Vec3) { return p.y < 0.008f; }, lift);
    return heel;
}

Shape Strap(const Field& shape, float cell, Color color) {
    Shape s = Polygonize(shape, {.cellSize = cell});
    s.Paint(color);
    return s;
}

// A thin band of leather round the foot between two depths.
Field Band(float z0, float z1) {
    return Intersect(Subtract(FootField(0.0045f), FootField(0.0005f)), Slab(z0, z1));
}

// The pump's upper: over the foot, cut low at the instep.
Field PumpUpper() {
    Field upper = Union(FootField(0.006f),
                        Ellipsoid({0.027f, 0.019f, 0.045f}).Turned({6, 0, 0}).Moved({kX + 0.003f, 0.024f, 0.158f}), 0.02f);
    return Subtract(upper, Above({kX, 0.098f, 0.02f}, 30), 0.006f);
}

Field AnkleStrap() {
    return Torus(0.037f, 0.0055f).Scaled({0.9f, 1, 1}).Turned({-8, 0, 0}).Moved({kX, 0.135f, -0.008f});
}

// A brilliant-cut stand-in gem, its table facing +z.
Shape StandInGem() {
    Shape g = Revolve({{0, -0.0045f}, {0.0055f, 0.0005f}, {0.0042f, 0.0028f}, {0, 0.0028f}},
                      {.segments = 8, .creaseAngle = 10});
    g.Rotate({-90, 0, 0}).FlatNormals().Paint(Color::White());
    return g;
}

void AddPivotAt(Model& m, const char* name, Vec3 at, Vec3 euler = Vec3(0)) {
    int i = m.AddPivot(name, at);
    m.parts[static_cast<size_t>(i)].rotation = euler;
}

}  // namespace

Model StandInShoe(int id) {
    const Color leather[3] = {palette::kLeatherPink, palette::kLilac, palette::kButter};
    const Color c = leather[std::clamp(id, 1, 3) - 1];
    const Color deep = Lerp(c, Color::Hex(0x5B3A55), 0.45f);
    Model m;
    m.name = "Shoe" + std::to_string(id);
    Shape upper, base;
    switch (id) {
    case 2:  // strappy sandal: open toe, thin straps over the toes and round the ankle
        base = Sole(0.008f, deep);
        base.Merge(Heel(0.011f, 0.0045f, deep, Lerp(deep, Color::Black(), 0.3f)));
        upper = Strap(Union({Band(0.1f, 0.118f), Band(0.13f, 0.142f), Band(-0.085f, -0.03f), AnkleStrap()}, 0.003f),
                      0.0022f, c);
        break;
    case 3:  // ankle-strap platform: a closed round toe, a block heel
        base = Sole(0.013f, deep);
        base.Merge(Heel(0.021f, 0.016f, deep, Lerp(deep, Color::Black(), 0.3f)));
        upper = Strap(Union(Subtract(FootField(0.007f), Above({kX, 0.09f, 0.04f}, 40), 0.006f), AnkleStrap(), 0.004f),
                      0.0035f, c);
        break;
    default:  // pump: a stiletto, cut low at the instep
        base = Sole(0.009f, deep);
        base.Merge(Heel(0.013f, 0.005f, c, deep));
        upper = Strap(PumpUpper(), 0.0035f, c);
        break;
    }
    upper.ChartUVs({.projection = Projection::Box});
    m.Add("Upper", upper, ShoeSurface());
    m.Add("Sole", base, ShoeSurface());
    AddPivotAt(m, "HeelPoint", body::kHeelSeat);
    AddPivotAt(m, "ToePoint", body::kToeTip);
    const float heelR = id == 3 ? 0.02f : 0.011f;
    // Holes on the heel's outer side and back, where the end show's camera sees them.
    AddPivotAt(m, "HeelHole1", {kX - heelR, 0.05f, -0.057f}, {0, -90, 0});
    AddPivotAt(m, "HeelHole2", {kX - heelR * 0.7f, 0.03f, -0.06f - heelR * 0.7f}, {0, -135, 0});
    AddPivotAt(m, "HeelHole3", {kX, 0.045f, -0.058f - heelR}, {0, 180, 0});
    return m;
}

int PaintedSlot(int shoeId) {
    return shoeId == 2 ? 1 : 0;
}

namespace {

// Appends `mesh` moved by `m` (mirrored when m flips handedness) as submesh `slot`'s
// triangles, weighted fully to `bone`.
void AppendTransformed(Mesh& out, std::vector<std::vector<uint32_t>>& slots, size_t slot, const Mesh& mesh,
                       const Mat4& m, int bone) {
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool flip = glm::determinant(glm::mat3(m)) < 0;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        out.vertices.push_back(TransformPoint(m, mesh.vertices[v]));
        Vec3 nv = v < mesh.normals.size() ? mesh.normals[v] : Vec3(0, 1, 0);
        out.normals.push_back(glm::normalize(n * nv));
        out.uv.push_back(v < mesh.uv.size() ? mesh.uv[v] : Vec2(0));
        out.uv2.push_back(v < mesh.uv2.size() ? mesh.uv2[v] : (v < mesh.uv.size() ? mesh.uv[v] : Vec2(0)));
        out.colors.push_back(v < mesh.colors.size() ? mesh.colors[v] : Color::White());
        out.boneIndices.push_back({static_cast<uint8_t>(bone), 0, 0, 0});
        out.boneWeights.push_back(Vec4(1, 0, 0, 0));
    }
    if (slots.size() <= slot) slots.resize(slot + 1);
    auto& tris = slots[slot];
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = base + mesh.indices[i], b = base + mesh.indices[i + 1], c = base + mesh.indices[i + 2];
        tris.insert(tris.end(), {a, flip ? c : b, flip ? b : c});
    }
}

// The fit of a shoe's frame onto the left foot: its heel and toe points onto the foot's.
Mat4 FitToLeftFoot(Vec3 heel, Vec3 toe) {
    Vec3 from = toe - heel, to = body::kToeTip - body::kHeelSeat;
    Mat4 turnAround(1);
    // A shoe modelled facing -z (the kit's front) is turned to face +z first.
    if (from.z < 0) {
        turnAround = glm::mat4_cast(glm::angleAxis(3.14159265f, Vec3(0, 1, 0)));
        from = Vec3(-from.x, from.y, -from.z);
    }
    const float scale = glm::length(to) / std::max(glm::length(from), 1e-5f);
    Quat align = glm::rotation(glm::normalize(from), glm::normalize(to));
    return glm::translate(Mat4(1), body::kHeelSeat) * glm::mat4_cast(align) * glm::scale(Mat4(1), Vec3(scale)) *
           turnAround * glm::translate(Mat4(1), -heel);
}

}  // namespace

int AddWornShoe(Model& figure, int id) {
    const std::string name = "Shoe" + std::to_string(id);
    ModelPtr real = ModelLibrary::Has(name) ? ModelLibrary::Get(name) : nullptr;
    Model standIn;
    if (!real || real->Empty()) standIn = StandInShoe(id);
    const Model& shoe = real && !real->Empty() ? *real : standIn;

    auto pointOf = [&](const char* pivot, Vec3 fallback) {
        int i = shoe.Find(pivot);
        return i < 0 ? fallback : Vec3(shoe.PartMatrix(i)[3]);
    };
    const Mat4 fit = FitToLeftFoot(pointOf("HeelPoint", body::kHeelSeat), pointOf("ToePoint", body::kToeTip));
    const Mat4 mirror = glm::scale(Mat4(1), Vec3(-1, 1, 1));

    // The shoe's mesh parts in order, the painted one moved to its slot.
    std::vector<int> meshParts;
    int painted = -1;
    for (int i = 0; i < static_cast<int>(shoe.parts.size()); ++i) {
        if (!shoe.parts[static_cast<size_t>(i)].mesh) continue;
        if (shoe.parts[static_cast<size_t>(i)].name == "Upper") painted = static_cast<int>(meshParts.size());
        meshParts.push_back(i);
    }
    if (painted >= 0) {
        int part = meshParts[static_cast<size_t>(painted)];
        meshParts.erase(meshParts.begin() + painted);
        size_t slot = std::min(static_cast<size_t>(PaintedSlot(id)), meshParts.size());
        meshParts.insert(meshParts.begin() + static_cast<long>(slot), part);
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->name = figure.name + "/" + name;
    std::vector<std::vector<uint32_t>> slots;
    std::vector<Surface> surfaces;
    for (size_t s = 0; s < meshParts.size(); ++s) {
        const ModelPart& part = shoe.parts[static_cast<size_t>(meshParts[s])];
        const Mat4 m = fit * shoe.PartMatrix(meshParts[s]);
        AppendTransformed(*mesh, slots, s, *part.mesh, m, kFootL);
        AppendTransformed(*mesh, slots, s, *part.mesh, mirror * m, kFootR);
        surfaces.push_back(part.surface);
    }
    for (const auto& tris : slots) {
        mesh->subMeshes.push_back({static_cast<uint32_t>(mesh->indices.size()), static_cast<uint32_t>(tris.size())});
        mesh->indices.insert(mesh->indices.end(), tris.begin(), tris.end());
    }
    ModelPart part;
    part.name = name;
    part.mesh = mesh;
    if (!surfaces.empty()) {
        part.surface = surfaces.front();
        part.moreSurfaces.assign(surfaces.begin() + 1, surfaces.end());
    }
    figure.parts.push_back(std::move(part));
    const int index = static_cast<int>(figure.parts.size() - 1);
    figure.SetSkin(index, BoneNames());

    // The diamonds: one gem at each heel hole, on pivots that ride on the foot bones.
    Shape gem = StandInGem();
    MeshPtr gemMesh = ToMesh(gem, {.name = "StandInGem"});
    const Surface gemSurface{.shader = "Atelier/Gem", .color = palette::kGemPink,
                             .floats = {{"_Fire", 0.6f}, {"_Sparkle", 1.0f}, {"_SparkleSpeed", 1.0f}}};
    for (Side side : {Side::Left, Side::Right}) {
        const int foot = side == Side::Left ? kFootL : kFootR;
        const Mat4 place = side == Side::Left ? fit : mirror * fit;
        const int holder = figure.AddPivot((side == Side::Left ? "DiamondsL" : "DiamondsR") + std::to_string(id),
                                           Vec3(0), figure.Find(kBones[foot].name));
        for (int h = 0; h < static_cast<int>(shoe.parts.size()); ++h) {
            const ModelPart& hole = shoe.parts[static_cast<size_t>(h)];
            if (!hole.name.starts_with("HeelHole") || hole.mesh) continue;
            const Mat4 at = place * shoe.PartMatrix(h);
            Vec3 p = Vec3(at[3]) - kBones[foot].joint;
            Vec3 facing = glm::normalize(Vec3(at * Vec4(0, 0, 1, 0)));
            ModelPart g;
            g.name = "Gem";
            g.parent = holder;
            g.position = p + facing * 0.002f;
            g.rotation = QuatToEuler(glm::rotation(Vec3(0, 0, 1), facing));
            g.mesh = gemMesh;
            g.surface = gemSurface;
            figure.parts.push_back(std::move(g));
        }
    }
    return index;
}

Shape OwnShoes(Color color) {
    Shape left = Strap(PumpUpper(), 0.0045f, color);
    left.Merge(Sole(0.009f, Lerp(color, Color::Hex(0x5B3A55), 0.45f)));
    left.Merge(Heel(0.013f, 0.005f, color, Lerp(color, Color::Hex(0x5B3A55), 0.45f)));
    Shape right = left;
    right.Mirror(Axis::X);
    WeighBy(left, [](Vec3) -> std::vector<BoneInfluence> { return {{kFootL, 1}}; });
    WeighBy(right, [](Vec3) -> std::vector<BoneInfluence> { return {{kFootR, 1}}; });
    left.Merge(right);
    return left;
}

}  // namespace content::characters
