// Feet and shoes. Sections: the foot · pieces of her own pumps · her own pumps · wearing
// a shoe model.
#include "content/characters/shoe_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "content/art/palette.h"
#include "content/characters/characters.h"
#include "content/characters/skin_weights.h"
#include "content/models/shoe_models.h"
#include "platform/core/log.h"
#include "platform/model/field_program.h"
#include "platform/model/kit.h"
#include "platform/model/model_library.h"

namespace content::characters {

using namespace platform;
using namespace platform::model;

// --- the foot ---

Field FootSolid(Side side, float inflate) {
    const float k = Sign(side), g = inflate;
    auto at = [k](Vec3 p) { return Vec3(p.x * -k, p.y, p.z); };  // tables are the left foot's
    // A slim heel, a forefoot low and wide on the footbed like the shoes' last, round toes.
    return Union(
        {Sphere(0.027f + g).Moved(at({-0.1f, 0.117f, -0.033f})),
         Capsule(at({-0.1f, 0.118f, -0.012f}), at({-0.1f, 0.031f, 0.045f}), 0.026f + g, 0.015f + g),
         Ellipsoid({0.029f + g, 0.0125f + g, 0.034f + g})
             .Turned({10, 0, 0})
             .Moved(at({-0.1f, 0.0195f, 0.062f})),
         Ellipsoid({0.0225f + g, 0.008f + g, 0.026f + g})
             .Turned({4, 0, 0})
             .Moved(at({-0.1f, 0.015f, 0.09f}))},
        0.018f);
}

Surface ShoeSurface(Color color) {
    return Surface{.color = color,
                   .floats = {{"_Specular", 0.4f}, {"_Smoothness", 0.78f}, {"_Wrap", 0.2f}}};
}

namespace {

// --- pieces of her own pumps, built on the left foot in character space ---

constexpr float kX = -0.1f;  // the left foot's middle
const Color kPlum = Color::Hex(0x5B3A55);

// The footbed under the arch: flat under the heel, falling to the ball, flat to the toe.
float Footbed(float z) {
    const float t = std::clamp((z + 0.02f) / 0.075f, 0.f, 1.f);
    return glm::mix(body::kHeelSeat.y, body::kBall.y, t * t * (3 - 2 * t));
}

Shape Sole(float thick, Color color) {
    std::vector<Vec3> path;
    for (float z : {-0.064f, -0.045f, -0.02f, 0.0f, 0.02f, 0.04f, 0.06f, 0.09f, 0.12f})
        path.push_back({kX + 0.05f * std::max(0.f, z - 0.06f), Footbed(z) - thick * 0.5f, z});
    Shape base = Loft(Spline(path), Outline::RoundedRect({1, thick}, thick * 0.5f, 3),
                      {.rings = 40,
                       .width = Curve{{0, 0.026f},
                                      {0.06f, 0.05f},
                                      {0.35f, 0.044f},
                                      {0.62f, 0.062f},
                                      {0.85f, 0.052f},
                                      {1, 0.016f}}});
    base.Paint(color);
    return base;
}

// A heel from under the heel seat to the floor; its round foot stands on y = 0.
Shape Heel(float top, float bottom, Color color, Color lift) {
    const float floor = std::max(0.006f, bottom);
    Shape heel = Polygonize(
        Union(Capsule({kX, body::kHeelSeat.y - 0.008f, -0.05f}, {kX, floor, -0.057f}, top, bottom),
              Cylinder(0.007f, bottom + 0.0012f, 0.002f).Moved({kX, 0.0035f, -0.057f}), 0.003f),
        {.cellSize = std::max(0.0025f, bottom * 0.5f)});
    heel.Paint(color).PaintWhere([](Vec3 p, Vec3) { return p.y < 0.008f; }, lift);
    return heel;
}

Shape Leather(const Field& shape, float cell, Color color) {
    Shape s = Polygonize(shape, {.cellSize = cell});
    s.Paint(color);
    return s;
}

// The opening of a closed shoe round the ankle and over the instep; `depth` lowers it.
Field Throat(float depth) {
    return Ellipsoid({0.07f, 0.125f, 0.06f})
        .Turned({-18, 0, 0})
        .Moved({kX, 0.197f - depth, 0.004f});
}

// The pump's upper: over the foot with a pointed toe, open at the instep.
Field PumpUpper() {
    Field upper = Union(
        FootSolid(Side::Left, 0.006f),
        Ellipsoid({0.024f, 0.016f, 0.04f}).Turned({4, 0, 0}).Moved({kX + 0.003f, 0.021f, 0.1f}),
        0.018f);
    return Subtract(upper, Throat(0), 0.005f);
}

}  // namespace

// --- her own pumps ---

Shape OwnShoes(Color color) {
    const Color deep = Lerp(color, kPlum, 0.45f);
    Shape left = Leather(PumpUpper(), 0.0042f, color);
    left.Merge(Sole(0.008f, deep));
    left.Merge(Heel(0.012f, 0.0048f, color, deep));
    Shape right = left;
    right.Mirror(Axis::X);
    WeighBy(left, [](Vec3) -> std::vector<BoneInfluence> { return {{kFootL, 1}}; });
    WeighBy(right, [](Vec3) -> std::vector<BoneInfluence> { return {{kFootR, 1}}; });
    left.Merge(right);
    return left;
}

// --- wearing a shoe model ---

namespace {

// Appends `mesh` moved by `m` (a mirror flips the winding) as slot `slot`'s triangles,
// weighted fully to `bone`.
void AppendTransformed(Mesh& out, std::vector<std::vector<uint32_t>>& slots, size_t slot,
                       const Mesh& mesh, const Mat4& m, int bone) {
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool flip = glm::determinant(glm::mat3(m)) < 0;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        out.vertices.push_back(TransformPoint(m, mesh.vertices[v]));
        Vec3 nv = v < mesh.normals.size() ? mesh.normals[v] : Vec3(0, 1, 0);
        out.normals.push_back(glm::normalize(n * nv));
        out.uv.push_back(v < mesh.uv.size() ? mesh.uv[v] : Vec2(0));
        out.uv2.push_back(v < mesh.uv2.size() ? mesh.uv2[v]
                                              : (v < mesh.uv.size() ? mesh.uv[v] : Vec2(0)));
        out.colors.push_back(v < mesh.colors.size() ? mesh.colors[v] : Color::White());
        out.boneIndices.push_back({static_cast<uint8_t>(bone), 0, 0, 0});
        out.boneWeights.push_back(Vec4(1, 0, 0, 0));
    }
    if (slots.size() <= slot) slots.resize(slot + 1);
    auto& tris = slots[slot];
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = base + mesh.indices[i], b = base + mesh.indices[i + 1],
                 c = base + mesh.indices[i + 2];
        tris.insert(tris.end(), {a, flip ? c : b, flip ? b : c});
    }
}

// How far the leather of a worn shoe keeps off her skin: a shoe model is made on its own
// last, and scaled to her foot its upper's top line would dip into her forefoot by a few
// millimetres, where her skin would show through. The margin covers the skin mesh's
// departure from the foot's solid (the mesher's cells are 1 cm).
constexpr float kLeatherClearance = 0.0022f;
// The extra room at the ankle, reached between these heights (metres above the floor).
constexpr float kAnkleRoom = 0.005f;
constexpr float kAnkleFrom = 0.11f, kAnkleTo = 0.15f;
// Over how many metres the push eases off beyond the clearance, so the leather's line
// stays smooth where it starts.
constexpr float kPushSoftness = 0.0006f;

// How deep below the upper's outer face a part of the shoe lies (the star the peeled
// sticker leaves lies just over it): the lining and the top line's piping move with the
// upper over them, keeping their depth. Other parts (sole, heel, trim) stay as the model
// made them; nothing of them meets her foot.
std::optional<float> LeatherDepth(const std::string& part) {
    if (part == "Upper") return 0.f;
    if (part == "StickerMask") return -0.00035f;
    if (part == "Piping") return 0.0008f;
    if (part == "Lining") return 0.0016f;
    return std::nullopt;
}

// Her right foot and ankle as her body has them (the lower leg melts into the foot there),
// in her rest pose's space: what the leather of a worn shoe must stay clear of.
Field RightFootAndAnkle() {
    return Union(Capsule(kBones[kLowerLegR].joint, kBones[kFootR].joint, 0.045f, 0.026f),
                 FootSolid(Side::Right), 0.024f);
}

// Moves the leather of a worn right shoe (in her rest pose's space) out of her right foot,
// each vertex along the foot's gradient by as much as it lacks of the clearance, softly.
// The left shoe is the mirror image of the right on the mirrored foot.
void FitLeather(Mesh& mesh, float depth, const platform::model::detail::FieldProgram& foot) {
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        Vec3& p = mesh.vertices[v];
        // More room round the ankle: its skin follows the leg as well as the foot, so it
        // moves under the leather when she bends her foot in a pose.
        const float clearance =
            kLeatherClearance + kAnkleRoom * glm::smoothstep(kAnkleFrom, kAnkleTo, p.y);
        const float d0 = foot.Eval(p) + depth;
        if (clearance - d0 < -6 * kPushSoftness) continue;
        const float target =
            d0 + kPushSoftness * std::log1p(std::exp((clearance - d0) / kPushSoftness));
        // The blended solid's distances are not exact: a few steps reach the target.
        for (int step = 0; step < 4; ++step) {
            const float lack = target - (foot.Eval(p) + depth);
            if (lack < 1e-5f) break;
            const Vec3 g = foot.Gradient(p, 0.0005f);
            const float len = glm::length(g);
            if (len < 0.2f) break;  // no clear way out: leave it
            p += g / (len * len) * lack;
        }
    }
}

// Parts of a shoe model that a worn shoe leaves out: the stencil before it is peeled,
// and the empty holes' marks (the diamonds sit there).
bool Worn(const ModelPart& part) {
    return part.mesh && part.name != "Sticker" && part.name != "Empty";
}

// A gem's mesh and surface: the first mesh part of the library's first diamond.
std::pair<MeshPtr, Surface> GemLook() {
    if (ModelPtr gem = ModelLibrary::Get("Diamond1"))
        for (const ModelPart& p : gem->parts)
            if (p.mesh) return {p.mesh, p.surface};
    return {nullptr, Surface{}};
}

}  // namespace

Mat4 FitToRightFoot(Vec3 soleHeel, Vec3 soleToe) {
    const Vec3 heel = glm::vec3(-body::kHeelSeat.x, body::kHeelSeat.y, body::kHeelSeat.z);
    const Vec3 toe = glm::vec3(-body::kToeTip.x, body::kToeTip.y, body::kToeTip.z);
    // Turned so the toe (-x) points along +z; upright, so its sole stays on the floor.
    const Mat4 turn = glm::mat4_cast(glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0)));
    Vec3 h = TransformPoint(turn, soleHeel), t = TransformPoint(turn, soleToe);
    const float shoeLength = glm::length(Vec2(t.x - h.x, t.z - h.z));
    const float footLength = glm::length(Vec2(toe.x - heel.x, toe.z - heel.z));
    const float scale = shoeLength > 1e-5f ? footLength / shoeLength : 1;
    const Vec3 shift(heel.x - h.x * scale, 0, heel.z - h.z * scale);
    return glm::translate(Mat4(1), shift) * glm::scale(Mat4(1), Vec3(scale)) * turn;
}

int AddWornShoe(Model& figure, int id) {
    const std::string name = "Shoe" + std::to_string(id);
    ModelPtr model = ModelLibrary::Has(name) ? ModelLibrary::Get(name) : nullptr;
    if (!model || model->Empty()) {
        Log("AddWornShoe: no shoe model " + name + " in the library; " + figure.name + " goes without");
        return -1;
    }
    const Model& shoe = *model;

    auto pointOf = [&](const char* pivot, Vec3 fallback) {
        int i = shoe.Find(pivot);
        return i < 0 ? fallback : Vec3(shoe.PartMatrix(i)[3]);
    };
    // The side the player painted (with the sticker's star and the holes) faces out on both
    // feet: the right foot's outer side is the shoe frame's +z, so a model painted on its
    // -z side is worn mirrored there (and as it is on the left foot).
    const Mat4 turnOut = glm::scale(Mat4(1), Vec3(1, 1, models::PaintedSide(id) < 0 ? -1 : 1));
    const Mat4 right =
        FitToRightFoot(TransformPoint(turnOut, pointOf("SoleHeel", {0.055f, 0.09f, 0})),
                       TransformPoint(turnOut, pointOf("SoleToe", {-0.11f, 0.007f, 0}))) *
        turnOut;
    const Mat4 left = glm::scale(Mat4(1), Vec3(-1, 1, 1)) * right;

    // The shoe's mesh parts in order, the painted one moved to its slot.
    std::vector<int> meshParts;
    int painted = -1;
    for (int i = 0; i < static_cast<int>(shoe.parts.size()); ++i) {
        if (!Worn(shoe.parts[static_cast<size_t>(i)])) continue;
        if (shoe.parts[static_cast<size_t>(i)].name == "Upper")
            painted = static_cast<int>(meshParts.size());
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
    // Sized once: grown by appending, the arrays would keep a third again of spare room
    // for the life of the figure (six such meshes, about 5 MB).
    size_t vertices = 0, indices = 0;
    for (int i : meshParts) {
        vertices += 2 * shoe.parts[static_cast<size_t>(i)].mesh->vertices.size();
        indices += 2 * shoe.parts[static_cast<size_t>(i)].mesh->indices.size();
    }
    for (auto* channel : {&mesh->vertices, &mesh->normals}) channel->reserve(vertices);
    for (auto* channel : {&mesh->uv, &mesh->uv2}) channel->reserve(vertices);
    mesh->colors.reserve(vertices);
    mesh->boneIndices.reserve(vertices);
    mesh->boneWeights.reserve(vertices);
    mesh->indices.reserve(indices);
    std::vector<std::vector<uint32_t>> slots;
    std::vector<Surface> surfaces;
    const platform::model::detail::FieldProgram foot(RightFootAndAnkle());
    const Mat4 mirror = glm::scale(Mat4(1), Vec3(-1, 1, 1));
    for (size_t s = 0; s < meshParts.size(); ++s) {
        const ModelPart& part = shoe.parts[static_cast<size_t>(meshParts[s])];
        const Mat4 m = shoe.PartMatrix(meshParts[s]);
        if (const std::optional<float> depth = LeatherDepth(part.name)) {
            // Fitted on the right foot, then mirrored onto the left.
            Mesh fitted;
            AppendTransformed(fitted, slots, s, *part.mesh, right * m, kFootR);
            fitted.indices = std::move(slots[s]);
            slots[s].clear();
            FitLeather(fitted, *depth, foot);
            AppendTransformed(*mesh, slots, s, fitted, mirror, kFootL);
            AppendTransformed(*mesh, slots, s, fitted, Mat4(1), kFootR);
        } else {
            AppendTransformed(*mesh, slots, s, *part.mesh, left * m, kFootL);
            AppendTransformed(*mesh, slots, s, *part.mesh, right * m, kFootR);
        }
        surfaces.push_back(part.surface);
    }
    for (const auto& tris : slots) {
        mesh->subMeshes.push_back(
            {static_cast<uint32_t>(mesh->indices.size()), static_cast<uint32_t>(tris.size())});
        mesh->indices.insert(mesh->indices.end(), tris.begin(), tris.end());
    }
    mesh->shadowIndices =
        ShadowCasterIndices(mesh->vertices, mesh->indices, MeshOptions{}.shadowError);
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

    // The diamonds: a gem in each hole, on pivots that ride on the foot bones. A gem's
    // table (+y) looks out of its hole (-x); the left shoe's are mirrored in place, not
    // in shape, so they stay proper rotations.
    auto [gemMesh, gemSurface] = GemLook();
    if (!gemMesh) {
        Log("AddWornShoe: no gem model Diamond1; the holes of " + name + " stay empty");
        return index;
    }
    for (Side side : {Side::Left, Side::Right}) {
        const int foot = side == Side::Left ? kFootL : kFootR;
        const int holder =
            figure.AddPivot((side == Side::Left ? "DiamondsL" : "DiamondsR") + std::to_string(id),
                            Vec3(0), figure.Find(kBones[foot].name));
        for (int h = 0; h < static_cast<int>(shoe.parts.size()); ++h) {
            const ModelPart& hole = shoe.parts[static_cast<size_t>(h)];
            if (hole.name != "Hole" || hole.mesh) continue;
            const Mat4 at = right * shoe.PartMatrix(h);
            Vec3 p = Vec3(at[3]);
            Vec3 out = TransformDirection(at, Vec3(-1, 0, 0));
            Vec3 up = TransformDirection(at, Vec3(0, 1, 0));
            const float size = glm::length(out);
            if (side == Side::Left) {
                p.x = -p.x;
                out.x = -out.x;
                up.x = -up.x;
            }
            ModelPart g;
            g.name = "Gem";
            g.parent = holder;
            g.position = p - kBones[foot].joint;
            g.rotation = QuatToEuler(FrameRotation(Vec3(0, 1, 0), Vec3(1, 0, 0), out, up));
            g.scale = Vec3(size);
            g.mesh = gemMesh;
            g.surface = gemSurface;
            figure.parts.push_back(std::move(g));
        }
    }
    return index;
}

}  // namespace content::characters
