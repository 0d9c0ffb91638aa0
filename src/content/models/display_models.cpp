// The display stands: the low round stand the shoe is painted on, and the boutique
// pedestal a wished shoe is shown on at the shop's entrance.
#include <cmath>
#include <vector>

#include "content/models/model_art.h"
#include "content/models/tool_models.h"

namespace content::models {

using namespace platform::model;

namespace {

constexpr Color kMintSide = Color::Hex(0x9FDCC3);
constexpr Color kMintLight = Color::Hex(0xCDEFE1);
constexpr Color kStandTop = Color::Hex(0xFFF4F6);

Model ShoeStand() {
    // A soft turned disc: a rolled rim, a cream top with a gold inlay near the edge.
    std::vector<Vec2> profile = {{0, -0.016f}};
    for (Vec2 p : SmoothProfile({{0.142f, -0.016f},
                                 {0.151f, -0.013f},
                                 {0.155f, -0.007f},
                                 {0.153f, -0.002f},
                                 {0.147f, 0.0f}},
                                4))
        profile.push_back(p);
    for (float r : {0.142f, 0.1385f, 0.1345f, 0.131f, 0.1f, 0.05f}) profile.emplace_back(r, 0);
    profile.emplace_back(0, 0);
    Shape stand = Revolve(profile, {.segments = 72, .creaseAngle = 50});
    stand.PaintBy([](Vec3 p, Vec3 n) {
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        if (n.y > 0.9f && p.y > -0.0005f) return r > 0.134f && r < 0.1388f ? kGoldDeep : kStandTop;
        return Lerp(kMintSide, kMintLight, Smoothstep(-0.016f, 0, p.y));
    });
    stand.BakeOcclusion({.strength = 0.2f, .rays = 8, .resolution = 32, .floor = true, .floorY = -0.016f});
    Model m;
    m.Add("Stand", stand, Satin(Color::White()));
    return m;
}

Model DisplayPedestal() {
    // A fluted column on a rounded foot, a gold collar under a wide top, and a velvet
    // cushion for the shoe.
    const float top = kPedestalTop - 0.022f;
    std::vector<Vec2> profile = {{0, 0}};
    for (Vec2 p : SmoothProfile({{0.24f, 0},
                                 {0.25f, 0.025f},
                                 {0.235f, 0.055f},
                                 {0.19f, 0.07f},
                                 {0.165f, 0.1f},
                                 {0.152f, 0.16f}},
                                5))
        profile.push_back(p);
    // The column straight up, in rings so its flutes can run its length.
    for (int k = 1; k <= 6; ++k) profile.emplace_back(0.152f - 0.004f * k / 6, 0.16f + (top - 0.27f) * k / 6);
    for (Vec2 p : SmoothProfile({{0.148f, top - 0.11f},
                                 {0.162f, top - 0.085f},
                                 {0.175f, top - 0.07f},
                                 {0.225f, top - 0.04f},
                                 {0.235f, top - 0.012f},
                                 {0.226f, top}},
                                5))
        profile.push_back(p);
    profile.emplace_back(0, top);
    Shape pedestal = Revolve(profile, {.segments = 72, .creaseAngle = 50});
    // Shallow flutes down the column: pressed in a little between ribs.
    for (size_t i = 0; i < pedestal.positions.size(); ++i) {
        Vec3& p = pedestal.positions[i];
        if (p.y > 0.155f && p.y < top - 0.105f) {
            // Fading out at both ends of the column.
            const float ends = Smoothstep(0.155f, 0.2f, p.y) * Smoothstep(top - 0.105f, top - 0.15f, p.y);
            const float a = std::atan2(p.z, p.x);
            const float flute = 0.5f + 0.5f * std::cos(a * 14);
            const float r = std::sqrt(p.x * p.x + p.z * p.z) - 0.007f * flute * flute * ends;
            p.x = std::cos(a) * r;
            p.z = std::sin(a) * r;
        }
    }
    pedestal.normals.clear();
    pedestal.SmoothNormals(50);
    pedestal.PaintBy([top](Vec3 p, Vec3) {
        if (p.y > top - 0.082f && p.y < top - 0.068f) return kGoldDeep;  // the collar
        if (p.y < 0.072f || p.y > top - 0.068f) return kMintSide;         // foot and top
        return Lerp(kCream, Color::Hex(0xFFEFF3), Smoothstep(0.1f, top, p.y));
    });
    pedestal.BakeOcclusion({.strength = 0.25f, .rays = 6, .resolution = 28, .floor = true, .floorY = 0});

    Shape cushion = Revolve(SmoothProfile({{0, top - 0.002f},
                                           {0.19f, top - 0.002f},
                                           {0.2f, top + 0.008f},
                                           {0.185f, top + 0.02f},
                                           {0.1f, top + 0.022f},
                                           {0, top + 0.022f}},
                                          5),
                            {.segments = 72});
    // Velvet: lighter over the crown, deeper round the tucked-in edge.
    cushion.PaintBy([top](Vec3 p, Vec3) {
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        const Color c = Lerp(Color::Hex(0xFF9DBB), Color::Hex(0xFFC4D6), Smoothstep(0.2f, 0.05f, r));
        return Lerp(Color::Hex(0xD9789A), c, Smoothstep(top, top + 0.01f, p.y));
    });
    Model m;
    m.Add("Pedestal", pedestal, Satin(Color::White()));
    m.Add("Cushion", cushion, Satin(Color::White()));
    return m;
}

}  // namespace

void RegisterDisplayModels() {
    ModelLibrary::Register("DisplayPedestal", DisplayPedestal, "Displays");
    ModelLibrary::Register("ShoeStand", ShoeStand, "Displays");
}

}  // namespace content::models
