#pragma once
// A finger for the painting and diamond steps of the play scene: it only injects touches,
// as a player would, and looks at the scene only to steer (where the brush or the
// tweezers are now). Call Frame() once before each engine step; it works stepped (tests)
// and from a window's before-frame hook (screenshots).
#include <algorithm>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"

namespace testsupport {

// Drags so that a node moved by the drag (the brush: `worldPerWidth` world units per
// screen width of finger travel, in world x and y) visits waypoints in turn; the finger
// is lifted and put down again near the middle whenever it nears the screen's edge.
class DragDriver {
public:
    DragDriver(platform::Node* moved, std::vector<platform::Vec2> waypoints, float worldPerWidth,
               float pixelsPerFrame = 16)
        : moved(moved), path(std::move(waypoints)), scale(worldPerWidth), speed(pixelsPerFrame) {}

    // True once every waypoint was reached (or skipped, when the view held the node back).
    bool Done() const { return next >= path.size(); }
    bool FingerDown() const { return down; }

    void Frame() {
        auto& in = platform::Engine::Get().GetInput();
        const platform::Vec2 screen = platform::Engine::Get().ScreenSize();
        const platform::Vec2 home = screen * platform::Vec2(0.5f, 0.55f);
        if (!moved || Done()) {
            Lift(in);
            return;
        }
        if (!down) {
            finger = home;
            in.InjectTouchDown(0, finger);
            down = true;
            return;
        }
        platform::Vec3 at = moved->Position();
        platform::Vec2 delta = path[next] - platform::Vec2(at.x, at.y);
        if (glm::length(delta) < 0.003f || stuck > 20) {
            ++next;
            stuck = 0;
            return;
        }
        stuck = glm::length(platform::Vec2(at.x, at.y) - last) < 1e-5f ? stuck + 1 : 0;
        last = platform::Vec2(at.x, at.y);
        platform::Vec2 step = delta / scale * screen.x;
        if (glm::length(step) > speed) step *= speed / glm::length(step);
        platform::Vec2 to = finger + step;
        if (to.x < 60 || to.x > screen.x - 60 || to.y < screen.y * 0.25f || to.y > screen.y * 0.8f) {
            Lift(in);  // the finger runs out of screen: lift, come back to the middle
            return;
        }
        finger = to;
        in.InjectTouchMove(0, finger);
    }

    void Lift(platform::Input& in) {
        if (!down) return;
        in.InjectTouchUp(0, finger);
        down = false;
    }

private:
    platform::Node* moved;
    std::vector<platform::Vec2> path;
    float scale;
    float speed;
    size_t next = 0;
    int stuck = 0;
    platform::Vec2 last{0, 0};
    platform::Vec2 finger{0, 0};
    bool down = false;
};

// Rows back and forth over a rectangle of the view plane, `step` apart.
inline std::vector<platform::Vec2> Rows(platform::Vec2 lo, platform::Vec2 hi, float step) {
    std::vector<platform::Vec2> out;
    bool right = true;
    for (float y = hi.y; y >= lo.y - 1e-6f; y -= step, right = !right) {
        out.emplace_back(right ? lo.x : hi.x, y);
        out.emplace_back(right ? hi.x : lo.x, y);
    }
    return out;
}

// Taps somewhere on the screen: down, up `holdFrames` frames later, then `gapFrames`
// frames of rest before the next tap.
class Tapper {
public:
    // Call once per frame; returns true on the frame the finger lifts.
    bool Frame(platform::Vec2 at, int holdFrames = 2, int gapFrames = 14) {
        auto& in = platform::Engine::Get().GetInput();
        if (rest > 0) {
            --rest;
            return false;
        }
        if (held == 0) {
            in.InjectTouchDown(0, at);
            held = 1;
            return false;
        }
        if (held++ < holdFrames) return false;
        in.InjectTouchUp(0, at);
        held = 0;
        rest = gapFrames;
        return true;
    }

private:
    int held = 0;
    int rest = 0;
};

}  // namespace testsupport
