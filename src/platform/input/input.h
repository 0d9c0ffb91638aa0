#pragma once
// Pointer input: touches (fingers) and the mouse, in screen pixels with the origin at the
// bottom left. The SDL backend, tests and the autoplay bot all feed it through Inject*;
// Poll (frame step 1) turns the queued events into this frame's state. Each finger and
// the mouse button change phase at most once per frame: a press and release arriving in
// the same frame are seen on two frames, as a player's finger would be.
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

// Keys of a desktop keyboard the game reads. Phones have none: whatever a key does needs
// an on-screen control too.
enum class Key { Left, Right, Up, Down, Space, Return, Escape, Count };

// Pointer id of the mouse for IsPointerOverUI.
constexpr int kMousePointerId = -1;
// Finger id of the mouse while it acts as a finger (SDL's fingers count from 0).
constexpr int kMouseFingerId = 1000;

class Input {
public:
    // --- injection ---
    void InjectTouchDown(int fingerId, Vec2 pos);
    void InjectTouchMove(int fingerId, Vec2 pos);
    void InjectTouchUp(int fingerId, Vec2 pos);
    void InjectTouchCancel(int fingerId);
    void InjectMouseMove(Vec2 pos);
    void InjectMouseButton(int button, bool down, Vec2 pos);
    // On the desktop the primary mouse button also drives a finger, so code that reads
    // touches (the chisel, the workshop's painting) plays with the mouse. The window turns
    // this on; tests that drive the mouse path alone leave it off.
    void SetMouseActsAsFinger(bool on) { mouseAsFinger = on; }
    void InjectKey(Key key, bool down);
    bool MouseActsAsFinger() const { return mouseAsFinger; }
    // The window lost the focus: a button let go elsewhere never reports its release, so
    // the mouse's finger is cancelled (a drag ends as a cancelled touch) and held buttons
    // and keys are released. A drag then needs a new press.
    void InjectFocusLost();

    // --- this frame's state ---
    int TouchCount() const { return static_cast<int>(touches.size()); }
    const Touch& GetTouch(int index) const { return touches.at(index); }
    const std::vector<Touch>& Touches() const { return touches; }
    Vec2 MousePosition() const { return mousePosition; }
    bool GetMouseButton(int button) const;      // held
    bool GetMouseButtonDown(int button) const;  // pressed this frame
    bool GetMouseButtonUp(int button) const;    // released this frame
    bool GetKey(Key key) const;      // held
    bool GetKeyDown(Key key) const;  // pressed this frame
    // Whether the pointer (finger id or kMousePointerId) is over an interactable UI element.
    bool IsPointerOverUI(int pointerId) const;

    // Filled by the UI toolkit: is this screen point over an interactable element?
    void SetUIHitTest(std::function<bool(Vec2)> hook) { uiHitTest = std::move(hook); }
    bool HitTestUI(Vec2 pos) const { return uiHitTest && uiHitTest(pos); }

    void Poll();   // frame step 1
    void Clear();  // drops every finger, button and queued event

private:
    enum class Kind { Down, Move, Up, Cancel, MouseMove, MouseDown, MouseUp };
    struct Event {
        Kind kind;
        int id;
        Vec2 pos;
    };
    std::deque<Event> queue;
    std::vector<Touch> touches;
    std::vector<bool> touchOverUI;
    Vec2 mousePosition{0, 0};
    bool mouseHeld[3] = {false, false, false};
    bool mouseDown[3] = {false, false, false};
    bool mouseUp[3] = {false, false, false};
    bool mouseOverUI = false;
    bool mouseAsFinger = false;
    bool mouseFingerDown = false;  // as injected, ahead of the frames that show it
    std::function<bool(Vec2)> uiHitTest;
    static constexpr int kKeys = static_cast<int>(Key::Count);
    std::vector<std::pair<Key, bool>> keyQueue;
    bool keyHeld[kKeys] = {};
    bool keyDown[kKeys] = {};
};

}  // namespace platform
