#include "bot/main_game_player.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace bot {
namespace {

Vec2 ScreenSize() { return platform::Engine::Get().ScreenSize(); }

bool OnScreenRect(Vec2 p) {
    const Vec2 s = ScreenSize();
    return p.x > 0 && p.y > 0 && p.x < s.x && p.y < s.y;
}

int ActiveChildren(const Node* group) {
    int n = 0;
    for (size_t i = 0; group && i < group->ChildCount(); ++i) n += group->GetChild(i)->ActiveSelf();
    return n;
}

Node* FirstActiveChild(const Node* group) {
    for (size_t i = 0; group && i < group->ChildCount(); ++i)
        if (group->GetChild(i)->ActiveSelf()) return group->GetChild(i);
    return nullptr;
}

// The marker group with markers left: the visible one among the heel sets.
Node* MarkerGroup(std::string_view name) {
    for (Node* g : FindAll(nullptr, name))
        if (ActiveChildren(g) > 0) return g;
    return nullptr;
}

}  // namespace

MainGamePlayer::MainGamePlayer(uint64_t seed) : random(seed ^ 0x5eedb07ull) {}

void MainGamePlayer::Enter(const char* name) {
    if (step == name) return;
    step = name;
    inStep = 0;
}

void MainGamePlayer::ReadDay() {
    Node* day = Find("Level/Face/Text");
    if (!day) return;
    auto n = NumberIn(Label(day));
    if (!n) return;
    // A level is done when, after COLLECT, the next day's scene shows its higher number.
    if (collectedOn >= 0 && *n > collectedOn) {
        ++levelsDone;
        collectedOn = -1;
    }
    lastDay = *n;
}

void MainGamePlayer::Frame() {
    ++inStep;
    finger.Frame();
    if (platform::Engine::Get().ActiveSceneName() == "ShopScene") {
        // Wandered into the workshop: its back arrow leads home.
        Enter("leave-workshop");
        if (!finger.Busy()) TapWhenSettled(Find("TopBar/Back"), 10);
        return;
    }
    ReadDay();
    if (finger.Busy()) return;

    // Overlays first: they hold the rest of the screen.
    if (Node* close = Find("Settings/Card/Close"); Visible(close)) {
        Enter("settings");
        TapWhenSettled(close, 10);
        return;
    }
    if (Node* retry = Find("RetryBtn"); Visible(retry)) {
        Enter("fail");
        finger.Lift();
        TapWhenSettled(retry, 30);
        return;
    }
    if (Node* cont = Find("ResultPanel/Continue"); Visible(cont)) {
        Enter("result");
        TapWhenSettled(cont, 20);
        return;
    }
    if (Node* collect = Find("EndResult/Btn"); Visible(collect)) {
        Enter("result");
        finger.Lift();
        if (collectedOn >= 0) {  // paid: the coins fly, the next day loads
            if (inStep == 20) Shot("collect");
            return;
        }
        if (tap.SettledFor(collect, 40)) Shot("result");
        if (TapWhenSettled(collect, 45) && tap.Tapped()) collectedOn = lastDay, inStep = 0;
        return;
    }
    if (Visible(Find("EndResult"))) return Enter("result");
    if (Node* p = Find("DiamondPanel"); Visible(p)) return Diamonds(p);
    if (Node* p = Find("PaintPanel"); Visible(p)) return Paint(p);
    if (Node* p = Find("CarvePanel"); Visible(p)) return Carve(p);
    if (Node* p = Find("GaugePanel"); Visible(p)) return Measure(p);
    if (Node* start = Find("StartArea"); Visible(start)) {
        Enter("start");
        if (inStep == 20) Shot("start");
        if (inStep > 30) TapWhenSettled(start, 1);
        return;
    }
    finger.Lift();
    gauge = Gauge{};
    // Between the diamonds and the result the customer shows the shoe off.
    if (step == std::string_view("diamonds")) Enter("show");
    // The close view of her shoes that opens the show, then the whole of her posing.
    if (step == std::string_view("show") && inStep == 32) Shot("show-close");
    if (step == std::string_view("show") && inStep == 100) Shot("show");
}

// --- measuring: the ruler is laid on the pad and dragged down until the length reads
// the goal, held while the bar catches up, and released.
void MainGamePlayer::Measure(Node* panel) {
    Enter("measure");
    if (TapWhenSettled(FindUnder(panel, "Next"))) return;
    Node* guide = FindUnder(panel, "Guide");
    if (!gauge.padKnown) {
        if (Visible(guide)) {
            if (++gauge.guideSeen < 20) return;
            if (auto c = Centre(guide)) gauge.pad = *c, gauge.padKnown = true;
            return;
        }
        // No guide (it hides once a ruler was laid): aim at the target area itself.
        Node* area = Find("GaugeFoot/RightArea");
        platform::Camera* cam = platform::Camera::Main();
        if (inStep < 60 || !area || !cam) return;
        const Vec2 p = OnScreen(*cam, area->Position());
        if (OnScreenRect(p)) gauge.pad = p, gauge.padKnown = true;
        return;
    }
    const int goal = NumberIn(Label(FindUnder(panel, "Goal/Text"))).value_or(38);
    const int length = NumberIn(Label(FindUnder(panel, "SizeCard/Length"))).value_or(0);
    const float h = ScreenSize().y;
    switch (gauge.phase) {
        case 0: {  // lay the ruler down, a little elsewhere on each new attempt
            const int k = gauge.attempt;
            const Vec2 offset(static_cast<float>((k + 1) % 3 - 1) * 0.04f * ScreenSize().x,
                              static_cast<float>((k / 3) % 3) * 0.02f * h);
            finger.Press(gauge.pad + offset);
            gauge.startY = finger.At().y;
            gauge.phase = 1;
            gauge.t = 0;
            break;
        }
        case 1: {  // drag down, reading the length
            ++gauge.t;
            const float travelled = gauge.startY - finger.At().y;
            // Red: the ruler lies on the floor, not on the pad; nothing: it was not laid
            // down at all. Either way lift and lay it again elsewhere.
            const platform::Color c = LabelColour(FindUnder(panel, "SizeCard/Length"));
            const bool onFloor = c.r > 0.9f && c.g < 0.1f && c.b < 0.1f && length <= goal + 5;
            if (onFloor || (travelled > 0.3f * h && length == 0) || gauge.t > 200) {
                finger.Lift();
                gauge.phase = 3;
                gauge.t = 60;
                break;
            }
            // The label shows the last measurement until the ruler moves: read it only
            // once the finger has come a good way down.
            if (travelled < 0.3f * h || length < goal + 1)
                finger.MoveTo(finger.At() - Vec2(0, h * 0.01f));
            else if (length > goal + 4)
                finger.MoveTo(finger.At() + Vec2(0, h * 0.003f));
            else
                gauge.phase = 2, gauge.t = 0;
            break;
        }
        case 2:  // hold still while the bar fills
            finger.MoveTo(finger.At());
            if (++gauge.t == 20) Shot("measure");
            if (gauge.t > 30) {
                finger.Lift();
                gauge.phase = 3;
                gauge.t = 0;
            }
            break;
        default:  // released: the panel leaves when it counted, else try again
            if (++gauge.t > 90) {
                ++gauge.attempt;
                gauge.phase = 0;
                platform::Log("autoplay: the measurement did not count, measuring again");
            }
            break;
    }
}

// --- carving: the chisel's blade is led to the next marker of the outline, no faster
// than a cutting chisel follows; the second outline comes round after the wood turns.
void MainGamePlayer::Carve(Node* panel) {
    Enter("carve");
    if (Node* next = FindUnder(panel, "Next"); Visible(next)) {
        finger.Lift();
        if (tap.SettledFor(next, 10)) Shot("carve");
        TapWhenSettled(next, 25);
        return;
    }
    if (Visible(Find("Canvas/Mask"))) return;  // the screen is still clearing
    Node* chisel = Find("WoodScene/Chisel");
    platform::Camera* cam = CameraOn("CarveCamera");
    if (!chisel || !cam) return finger.Lift();
    if (carve.chisel.Get() != chisel) {
        finger.Lift();
        carve.chisel = chisel;
        carve.settle = 0;
    }
    if (++carve.settle < 20) return;

    Node* group = MarkerGroup("DownPoints");
    if (!group && !carve.sideOneDone && carve.sideOneChisel.Get() == nullptr) {
        carve.sideOneDone = true;
        carve.sideOneChisel = chisel;
        finger.Lift();
        return;
    }
    if (!group) {
        // The second outline, once the wood has turned and a fresh chisel stands under it.
        if (chisel == carve.sideOneChisel.Get()) return finger.Lift();
        group = MarkerGroup("UpPoints");
    }
    Node* marker = FirstActiveChild(group);
    if (!marker) return finger.Lift();

    const int left = ActiveChildren(group);
    if (left != carve.left) carve.left = left, carve.sinceProgress = 0;
    if (++carve.sinceProgress > 1500 && !carve.autoFallback) {
        // Stuck on an outline: the panel's AUTO mode finishes it under a held finger.
        platform::Log("autoplay: carving makes no progress, switching the chisel to AUTO");
        carve.autoFallback = true;
        if (auto c = Centre(FindUnder(panel, "Tray/AutoBtn"))) {
            finger.Lift();
            finger.Tap(*c);
        }
        return;
    }
    if (carve.autoFallback) {
        const Vec2 s = ScreenSize();
        finger.MoveTo(Vec2(s.x * 0.5f, s.y * 0.6f));
        return;
    }

    // The blade's tip is the top of the chisel as drawn.
    Vec3 lo, hi;
    const Vec3 at = chisel->Position();
    const float tipAbove = MeshBounds(chisel, lo, hi) ? hi.y - at.y : 3.f;
    if (!finger.Down()) {
        finger.Press(OnScreen(*cam, at));
        return;
    }
    if (marker != carve.marker.Get()) carve.marker = marker, carve.markerSince = inStep;
    // A marker that holds out is aimed at a little deeper each frame.
    const float deeper = std::min(0.2f, 0.01f * static_cast<float>(std::max(0, inStep - carve.markerSince - 60)));
    const Vec3 target = marker->Position() + Vec3(0, -tipAbove + deeper, 0);
    Vec3 d = target - at;
    d.z = 0;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    constexpr float kStep = 0.07f;
    if (len > kStep) d *= kStep / len;
    finger.MoveTo(OnScreen(*cam, at + d));
    if (left == 8 && inStep % 30 == 0) Shot("carve-cutting");
}

// --- painting: a colour, then rows of brush strokes over the shoe until NEXT shows.
void MainGamePlayer::Paint(Node* panel) {
    Enter("paint");
    if (Node* next = FindUnder(panel, "Next"); Visible(next)) {
        finger.Lift();
        if (tap.SettledFor(next, 10)) Shot("paint");
        TapWhenSettled(next, 25);
        return;
    }
    if (inStep < 40) return;
    if (!brush.colourChosen) {
        std::vector<Node*> colours = FindAll(panel, "ColorBtn");
        brush.colourChosen = true;
        if (!colours.empty()) {
            Node* pick = colours[random() % colours.size()];
            if (auto c = Centre(pick); c && Pressable(pick)) finger.Tap(*c);
        }
        return;
    }
    Node* set = Find("PaintShoe");
    Node* tool = FindUnder(set, "Brush");
    Node* shoe = nullptr;
    for (const char* name : {"Shoe1", "Shoe2", "Shoe3"})
        if ((shoe = FindUnder(set, name))) break;
    Vec3 lo, hi;
    if (!tool || !shoe || !MeshBounds(shoe, lo, hi)) return finger.Lift();
    const Vec2 s = ScreenSize();
    if (brush.rows.empty() || brush.next >= brush.rows.size()) {
        // Rows over the shoe's upper, half a stroke further down on each new pass.
        brush.rows.clear();
        brush.next = 0;
        const float inset = 0.12f * (hi.x - lo.x);
        const float stepY = 0.012f;
        const float top = hi.y - 0.004f - 0.006f * static_cast<float>(brush.pass % 2);
        bool right = true;
        for (float y = top; y >= lo.y + 0.25f * (hi.y - lo.y); y -= stepY, right = !right) {
            brush.rows.emplace_back(right ? lo.x + inset : hi.x - inset, y);
            brush.rows.emplace_back(right ? hi.x - inset : lo.x + inset, y);
        }
        ++brush.pass;
    }
    const Vec2 home = s * Vec2(0.5f, 0.55f);
    const Vec3 b3 = tool->Position();
    const Vec2 b(b3.x, b3.y);
    if (!finger.Down()) {
        finger.Press(home);
        brush.lastBrush = b;
        brush.lastFinger = home;
        return;
    }
    // How far the brush goes for a pixel of finger travel, learnt as it goes.
    const float moved = glm::length(finger.At() - brush.lastFinger);
    if (moved > 2.f) {
        const float ratio = glm::length(b - brush.lastBrush) / moved;
        if (ratio > 0) brush.worldPerPixel = brush.worldPerPixel > 0 ? 0.7f * brush.worldPerPixel + 0.3f * ratio : ratio;
    }
    if (brush.worldPerPixel <= 0) brush.worldPerPixel = (hi.x - lo.x) / (0.6f * s.x);
    brush.stuck = glm::length(b - brush.lastBrush) < 1e-6f ? brush.stuck + 1 : 0;
    brush.lastBrush = b;
    brush.lastFinger = finger.At();

    const Vec2 delta = brush.rows[brush.next] - b;
    if (glm::length(delta) < 0.003f || brush.stuck > 20) {
        ++brush.next;
        brush.stuck = 0;
        return;
    }
    Vec2 stepPx = delta / brush.worldPerPixel;
    constexpr float kSpeed = 16;
    if (glm::length(stepPx) > kSpeed) stepPx *= kSpeed / glm::length(stepPx);
    const Vec2 to = finger.At() + stepPx;
    if (to.x < 60 || to.x > s.x - 60 || to.y < s.y * 0.25f || to.y > s.y * 0.8f) {
        finger.Lift();  // out of room: lift and come back to the middle
        return;
    }
    finger.MoveTo(to);
}

// --- diamonds: a tap on each hole in turn until NEXT shows.
void MainGamePlayer::Diamonds(Node* panel) {
    Enter("diamonds");
    if (Node* next = FindUnder(panel, "Next"); Visible(next)) {
        if (tap.SettledFor(next, 10)) Shot("diamonds");
        TapWhenSettled(next, 25);
        return;
    }
    if (inStep < 40) return;
    std::vector<Node*> holes = FindAll(nullptr, "Holes/Hole");
    Vec2 at = ScreenSize() * 0.5f;
    if (platform::Camera* cam = platform::Camera::Main(); cam && !holes.empty()) {
        const Vec2 p = OnScreen(*cam, holes[nextHole++ % holes.size()]->Position());
        if (OnScreenRect(p)) at = p;
        if (nextHole == holes.size()) Shot("diamonds");
    }
    finger.Tap(at, 2, 14);
}

}  // namespace bot
