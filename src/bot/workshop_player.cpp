#include "bot/workshop_player.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "bot/main_game_player.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace bot {
namespace {

constexpr float kStep = 0.06f;    // plane units a frame, under a cutting chisel's pace
constexpr float kMargin = 0.06f;  // kept between the blade and the pattern

struct Profile {
    std::vector<Vec2> points;  // (x, radius), x rising
    float At(float x) const {
        if (points.empty()) return 0;
        x = std::clamp(x, points.front().x, points.back().x);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec2 a = points[i], b = points[i + 1];
            if (x <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : std::max(a.y, b.y);
        }
        return points.back().y;
    }
};

}  // namespace

WorkshopPlayer::WorkshopPlayer(uint64_t seed) : random(seed ^ 0x7a7e5eedull) {}

void WorkshopPlayer::Enter(const char* name) {
    if (step == name) return;
    step = name;
    inStep = 0;
    toolChosen = false;
    strokes = 0;
    applied = false;
    pictured = false;
}

// A point on the blank as it shows now (it moves between the states): u along it from 0
// to 1, v across it from -1 (bottom) to 1 (top), inside its outline on screen.
std::optional<Vec2> WorkshopPlayer::OnWood(float u, float v) const {
    Node* wood = Find("Workpiece");
    platform::Camera* cam = platform::Camera::Main();
    if (!wood || !cam) return std::nullopt;
    const std::vector<Vec3> pts = MeshPoints(wood);
    if (pts.empty()) return std::nullopt;
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : pts) {
        const Vec2 s = OnScreen(*cam, p);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    const Vec2 size = hi - lo;
    return Vec2(lo.x + size.x * (0.12f + 0.76f * u), lo.y + size.y * (0.5f + 0.3f * v));
}

// Whether the blank's broad face turns to the camera now (it spins while it is painted).
bool WorkshopPlayer::WoodFacing() const {
    Node* wood = Find("Workpiece");
    return wood && glm::dot(wood->TransformDirection(Vec3(0, 0, -1)), Vec3(0, 0, -1)) > 0.97f;
}

// True once the blank has stood still for a moment (it flies between the states' views).
bool WorkshopPlayer::WoodSettled() {
    Node* wood = Find("Workpiece");
    if (!wood) return false;
    const Vec3 c = wood->Position();  // it spins in place: its bounds flicker, its place not
    still = glm::length(c - lastWood) < 1e-3f ? still + 1 : 0;
    lastWood = c;
    return still >= 10;
}

Vec2 WorkshopPlayer::Screen(Vec2 plane) const {
    platform::Camera* cam = platform::Camera::Main();
    return cam ? OnScreen(*cam, Vec3(plane.x, plane.y, 0)) : Vec2(0);
}

void WorkshopPlayer::Frame() {
    ++inStep;
    finger.Frame();
    if (platform::Engine::Get().ActiveSceneName() != "ShopScene") {
        // Back in the shoe shop: its WORKSHOP badge leads in again.
        // Mid-order the badge is gone until the shop waits for its next customer: the
        // order is played to its end first.
        Enter("enter-workshop");
        if (finger.Busy()) return;
        if (Node* entry = Find("WorkshopEntry/Face"); Visible(entry)) {
            if (shop) shop.reset(), finger.Reset();
            TapWhenSettled(entry, 20);
            return;
        }
        if (!shop) shop = std::make_unique<MainGamePlayer>(random());
        shop->Frame();
        return;
    }
    shop.reset();
    if (finger.Busy()) return;
    Node* chisel = FindStartingWith("Chisel ");
    if (chisel && awaitingLevel) {
        awaitingLevel = false;
        ++levelsDone;
    }
    if (Node* again = Find("TryAgain/Button"); Visible(again)) {
        Enter("try-again");
        if (tap.SettledFor(again, 5)) Shot("try-again");
        TapWhenSettled(again, 30);
        return;
    }
    if (Visible(Find("Canvas/EvaluatingPanel"))) {
        Enter("evaluate");
        Node* next = Find("Canvas/Next");
        if (tap.SettledFor(next, 150)) Shot("evaluate");
        if (TapWhenSettled(next, 160) && tap.Tapped()) awaitingLevel = true;
        return;
    }
    if (Node* decals = Find("Canvas/DecalTools"); Visible(decals)) return Decal(decals);
    if (Node* colours = Find("Canvas/ColorTools"); Visible(colours)) return Colour(colours);
    if (chisel && Visible(Find("Canvas/ChiselTools"))) return Turn(chisel);
    finger.Lift();
}

// The cut: along the pattern's silhouette (the projection laid over the blank), the
// chisel's drawn outline kept just outside it, from beyond one end to beyond the other.
bool WorkshopPlayer::PlanCut(Node* chisel) {
    Node* pattern = Find("PatternProjection1");
    Node* wood = Find("Workpiece");
    if (!pattern || !wood) return false;
    axisY = wood->Position().y;
    const float axisZ = wood->Position().z;
    // The silhouette may lie tilted about the axis (it takes the blank's turn when it is
    // laid over it): its radius is the distance from the axis, not the height.
    std::map<float, float> byX;
    for (const Vec3& p : MeshPoints(pattern)) {
        const float x = std::round(p.x * 1000.f) / 1000.f;
        byX[x] = std::max(byX[x], std::hypot(p.y - axisY, p.z - axisZ));
    }
    if (byX.size() < 2) return false;
    Profile profile;
    for (auto [x, r] : byX) profile.points.emplace_back(x, r);
    fromX = profile.points.front().x;
    toX = profile.points.back().x;
    radius = 0;
    for (Vec2 p : profile.points) radius = std::max(radius, p.y);

    const Vec3 c = chisel->Position();
    std::vector<Vec2> outline;
    const std::vector<Vec3> pts = MeshPoints(chisel);
    const size_t stride = std::max<size_t>(1, pts.size() / 400);
    for (size_t i = 0; i < pts.size(); i += stride) outline.emplace_back(pts[i].x - c.x, pts[i].y - c.y);
    if (outline.empty()) outline.emplace_back(0, 0);
    Vec3 lo, hi;
    const float woodRadius = MeshBounds(wood, lo, hi) ? std::max(hi.y - axisY, axisY - lo.y) : 6.f;

    auto safeY = [&](float x) {
        float y = 1e9f;
        for (Vec2 o : outline) {
            y = std::min(y, -o.y);
            y = std::min(y, -profile.At(x + o.x) - o.y - kMargin);
        }
        return axisY + y;
    };
    path.clear();
    const float below = axisY - woodRadius - 3.5f;
    path.emplace_back(c.x, below);
    path.emplace_back(fromX - 0.6f, below);
    for (float x = fromX - 0.6f; x <= toX + 0.6f; x += 0.05f) path.emplace_back(x, safeY(x));
    path.emplace_back(toX + 0.6f, below);
    along = 0;
    at = Vec2(c.x, c.y);
    cutDone = false;
    return true;
}

void WorkshopPlayer::Turn(Node* chisel) {
    Enter("turn");
    if (cutChisel.Get() != chisel) {
        finger.Lift();
        cutChisel = chisel;
        path.clear();
        cutDone = false;
    }
    if (inStep < 20) return;
    if (cutDone) {
        if (tap.SettledFor(Find("Canvas/Next"), 5)) Shot("turn");
        TapWhenSettled(Find("Canvas/Next"), 20);
        return;
    }
    if (path.empty() && !PlanCut(chisel)) return;
    if (!finger.Down()) {
        finger.Press(Screen(at));
        return;
    }
    if (along >= path.size()) {
        finger.Lift();
        cutDone = true;
        return;
    }
    const Vec2 d = path[along] - at;
    const float len = glm::length(d);
    if (len <= kStep) {
        at = path[along++];
    } else {
        at += d * (kStep / len);
    }
    finger.MoveTo(Screen(at));
    if (along == path.size() / 2 && len <= kStep) Shot("turn-cutting");
}

// Once the piece stands still in its new view, one of the state's tools at random.
void WorkshopPlayer::ChooseTool(Node* tools) {
    if (inStep < 30 || !WoodSettled()) return;
    toolChosen = true;
    std::vector<Node*> buttons = FindAll(tools, "Button");
    if (!buttons.empty())
        if (auto c = Centre(buttons[random() % buttons.size()])) finger.Tap(*c);
}

void WorkshopPlayer::Colour(Node* tools) {
    Enter("colour");
    if (!toolChosen) return ChooseTool(tools);
    // Rubs along the piece as it stands now, from its top down.
    constexpr int kFrames = 40, kStrokes = 5;
    if (strokes < kStrokes) {
        const float v = 0.6f - 1.2f * static_cast<float>(strokes) / (kStrokes - 1);
        const int t = inStep % (kFrames + 4);
        auto p = OnWood(static_cast<float>(std::min(t, kFrames)) / kFrames, v);
        if (!p) return;
        if (t == 0)
            finger.Press(*p);
        else if (t <= kFrames)
            finger.MoveTo(*p);
        else if (t == kFrames + 1) {
            finger.Lift();
            ++strokes;
        }
        return;
    }
    if (!pictured) {  // the painted face, once it comes round
        if (!WoodFacing()) return;
        pictured = true;
        Shot("colour");
    }
    TapWhenSettled(Find("Canvas/Next"), 20);
}

void WorkshopPlayer::Decal(Node* tools) {
    Enter("decal");
    if (!toolChosen) return ChooseTool(tools);
    if (!applied) {
        // Pressed on the broad face as it turns to the camera.
        if (!WoodFacing()) return;
        auto p = OnWood(0.5f, 0.f);
        if (!p) return;
        applied = true;
        finger.Tap(*p, 3, 30);
        return;
    }
    if (!pictured) {
        if (!WoodFacing()) return;
        pictured = true;
        Shot("decal");
    }
    TapWhenSettled(Find("Canvas/Next"), 20);
}

}  // namespace bot
