/*
 * Pointer and key events wait in two queues until Poll folds them into the state that the getters
 * read. Keys are all applied at once, while pointer events may be held over to a later frame.
 * After applying them, Poll hit-tests the final positions and caches the answers for
 * IsPointerOverUI. touchOverUI runs parallel to touches, so the two must keep the same order and
 * size.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <set>

namespace platform {

void Input::InjectTouchDown(int fingerId, Vec2 pos) { queue.push_back({Kind::Down, fingerId, pos}); }
void Input::InjectTouchMove(int fingerId, Vec2 pos) { queue.push_back({Kind::Move, fingerId, pos}); }
void Input::InjectTouchUp(int fingerId, Vec2 pos) { queue.push_back({Kind::Up, fingerId, pos}); }
void Input::InjectTouchCancel(int fingerId) { queue.push_back({Kind::Cancel, fingerId, {}}); }
void Input::InjectMouseMove(Vec2 pos) {
    queue.push_back({Kind::MouseMove, 0, pos});
    // The finger exists only while the button is held, so a hovering mouse queues no finger move.
    if (mouseAsFinger && mouseFingerDown) queue.push_back({Kind::Move, kMouseFingerId, pos});
}
void Input::InjectMouseButton(int button, bool down, Vec2 pos) {
    queue.push_back({down ? Kind::MouseDown : Kind::MouseUp, button, pos});
    // mouseFingerDown follows injection rather than Poll, so a repeated press queues no second
    // Down even before the first one has been applied.
    if (!mouseAsFinger || button != 0 || down == mouseFingerDown) return;
    mouseFingerDown = down;
    queue.push_back({down ? Kind::Down : Kind::Up, kMouseFingerId, pos});
}

void Input::InjectFocusLost() {
    if (mouseFingerDown) queue.push_back({Kind::Cancel, kMouseFingerId, {}});
    mouseFingerDown = false;
    // Releasing a button that is not held does nothing in Poll, so there is no need to check which
    // ones are.
    for (int b = 0; b < 3; ++b) queue.push_back({Kind::MouseUp, b, mousePosition});
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) keyQueue.emplace_back(Key(k), false);
}

void Input::InjectKey(Key key, bool down) {
    // Count is the size of the key arrays, so using it as an index would run past their end.
    if (key != Key::Count) keyQueue.emplace_back(key, down);
}
bool Input::GetKey(Key key) const { return key != Key::Count && keyHeld[static_cast<int>(key)]; }
bool Input::GetKeyDown(Key key) const { return key != Key::Count && keyDown[static_cast<int>(key)]; }

bool Input::GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp[b]; }

// Answers from the last Poll; a finger that is not in the list counts as not over the UI.
bool Input::IsPointerOverUI(int pointerId) const {
    if (pointerId == kMousePointerId) return mouseOverUI;
    for (size_t i = 0; i < touches.size(); ++i)
        if (touches[i].fingerId == pointerId) return touchOverUI[i];
    return false;
}

// The mouse position, the hit-test hook and the mouseAsFinger setting are kept.
void Input::Clear() {
    queue.clear();
    mouseFingerDown = false;
    touches.clear();
    touchOverUI.clear();
    std::fill(std::begin(mouseHeld), std::end(mouseHeld), false);
    std::fill(std::begin(mouseDown), std::end(mouseDown), false);
    std::fill(std::begin(mouseUp), std::end(mouseUp), false);
    keyQueue.clear();
    std::fill(std::begin(keyHeld), std::end(keyHeld), false);
    std::fill(std::begin(keyDown), std::end(keyDown), false);
}

void Input::Poll() {
    // Fingers that ended or were cancelled last frame leave the list now.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Taken after the ended fingers are gone, so before[i] belongs to touches[i]. Fingers added
    // later are appended and have no entry here.
    std::vector<Vec2> before;
    for (auto& t : touches) {
        before.push_back(t.position);
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    std::fill(std::begin(mouseDown), std::end(mouseDown), false);
    std::fill(std::begin(mouseUp), std::end(mouseUp), false);
    std::fill(std::begin(keyDown), std::end(keyDown), false);
    for (auto [key, down] : keyQueue) {
        const int k = static_cast<int>(key);
        // Only a change from up to down counts, so keyboard auto-repeat does not press again. A
        // press and release in one poll leave keyDown true and keyHeld false, so the tap is still
        // seen.
        if (down && !keyHeld[k]) keyDown[k] = true;
        keyHeld[k] = down;
    }
    keyQueue.clear();

    // Apply queued events until one would change a finger's (or button's) phase a second
    // time this frame; the rest waits for the next poll.
    std::set<int> changed;        // finger ids whose phase changed this frame
    // Kept apart from the finger ids because button 0 and finger 0 share a number.
    std::set<int> buttonChanged;  // mouse buttons
    auto find = [&](int id) {
        return std::find_if(touches.begin(), touches.end(), [id](auto& t) { return t.fingerId == id; });
    };
    std::deque<Event> rest;
    std::set<int> blockedFingers;
    // One flag serves the whole mouse, so a move cannot overtake a button event that is waiting.
    bool mouseBlocked = false;
    while (!queue.empty()) {
        Event e = queue.front();
        queue.pop_front();
        bool mouse = e.kind == Kind::MouseMove || e.kind == Kind::MouseDown || e.kind == Kind::MouseUp;
        bool phaseEvent = e.kind == Kind::Down || e.kind == Kind::Up || e.kind == Kind::Cancel;
        bool buttonEvent = e.kind == Kind::MouseDown || e.kind == Kind::MouseUp;
        // Once a device's event waits, its later events wait too, so order is kept.
        bool wait = mouse ? mouseBlocked : blockedFingers.count(e.id) > 0;
        // With Down, Up, Down queued for finger 3, this frame shows Began and holds the other two.
        // The next shows Ended, and the one after starts a new touch. Other fingers are not
        // delayed.
        if (!wait && phaseEvent && changed.count(e.id)) wait = true;
        if (!wait && buttonEvent && buttonChanged.count(e.id)) wait = true;
        if (wait) {
            if (mouse)
                mouseBlocked = true;
            else
                blockedFingers.insert(e.id);
            rest.push_back(e);
            continue;
        }
        switch (e.kind) {
            case Kind::Down: {
                if (find(e.id) != touches.end()) break;  // already down: ignore the repeat
                touches.push_back({e.id, e.pos, {0, 0}, TouchPhase::Began});
                changed.insert(e.id);
                break;
            }
            case Kind::Move: {
                auto it = find(e.id);
                // A move for a finger that is not down is dropped.
                if (it == touches.end()) break;
                // Several moves in one frame add up: x going from 10 to 14 to 20 gives a delta of
                // 4 + 6 = 10.
                it->deltaPosition += e.pos - it->position;
                it->position = e.pos;
                // Began must survive a move in the same frame, or readers would miss the press.
                if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                break;
            }
            case Kind::Up:
            case Kind::Cancel: {
                auto it = find(e.id);
                if (it == touches.end()) break;
                // A cancel carries no real position, so the finger stays where it was last seen.
                if (e.kind == Kind::Up) {
                    it->deltaPosition += e.pos - it->position;
                    it->position = e.pos;
                }
                it->phase = e.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                changed.insert(e.id);
                break;
            }
            case Kind::MouseMove: mousePosition = e.pos; break;
            case Kind::MouseDown:
            case Kind::MouseUp: {
                if (e.id < 0 || e.id >= 3) break;
                mousePosition = e.pos;
                bool down = e.kind == Kind::MouseDown;
                // A repeat is no new edge, though its position has already been taken.
                if (mouseHeld[e.id] == down) break;
                mouseHeld[e.id] = down;
                (down ? mouseDown : mouseUp)[e.id] = true;
                buttonChanged.insert(e.id);
                break;
            }
        }
    }
    // The held events keep their arrival order and are first in line at the next Poll.
    queue = std::move(rest);
    // A finger that moved and came back within the frame counts as Stationary. The bound on before
    // leaves out fingers that are new this frame.
    for (size_t i = 0; i < touches.size() && i < before.size(); ++i)
        if (touches[i].phase == TouchPhase::Moved && touches[i].position == before[i])
            touches[i].phase = TouchPhase::Stationary;

    // Done after all events so that the answers match the final positions. Fingers ending this
    // frame are tested too, so a release can still be checked against the UI.
    touchOverUI.resize(touches.size());
    for (size_t i = 0; i < touches.size(); ++i) touchOverUI[i] = HitTestUI(touches[i].position);
    mouseOverUI = HitTestUI(mousePosition);
}

}  // namespace platform
