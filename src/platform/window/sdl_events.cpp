/*
 * Turns SDL mouse and finger events into Input calls in drawable pixels. SetSizes supplies the
 * scale and must be called again after each resize. A finger's index in the table is the id Input
 * sees, from its press until it is lifted or canceled, so slots are marked free and reused but
 * never erased.
 */
#include "platform/window/sdl_events.h"

#include <SDL2/SDL.h>

#include "platform/input/input.h"

namespace platform {

void SdlEventTranslator::SetSizes(Vec2 windowPoints, Vec2 drawablePixels) {
    // At least 1 each way, so a window reported as 0 in size cannot cause a division by zero in
    // MouseToPixels.
    window = glm::max(windowPoints, Vec2(1));
    drawable = glm::max(drawablePixels, Vec2(1));
}

// With a 720 × 1280 window on a 1440 × 2560 drawable the scale is 2, so the top left point (0, 0)
// becomes (1, 2559).
Vec2 SdlEventTranslator::MouseToPixels(float x, float y) const {
    Vec2 scale = drawable / window;
    // The centre of the pixel under the pointer, counted from the bottom.
    return {(x + 0.5f) * scale.x, drawable.y - (y + 0.5f) * scale.y};
}

Vec2 SdlEventTranslator::FingerToPixels(float nx, float ny) const {
    return {nx * drawable.x, (1 - ny) * drawable.y};
}

// Both ids are compared, since two touch devices may use the same finger id. Freed slots keep
// their old ids, hence the test of used; -1 means not down.
int SdlEventTranslator::Find(int64_t touchId, int64_t fingerId) const {
    for (size_t i = 0; i < fingers.size(); ++i)
        if (fingers[i].used && fingers[i].touchId == touchId && fingers[i].fingerId == fingerId)
            return static_cast<int>(i);
    return -1;
}

// A finger already known keeps its slot. Otherwise the lowest free one is taken: with 0, 1 and 2
// down, lifting 1 gives the next finger id 1 while 2 stays 2.
int SdlEventTranslator::Acquire(int64_t touchId, int64_t fingerId) {
    if (int i = Find(touchId, fingerId); i >= 0) return i;
    for (size_t i = 0; i < fingers.size(); ++i) {
        if (!fingers[i].used) {
            fingers[i] = {touchId, fingerId, true};
            return static_cast<int>(i);
        }
    }
    fingers.push_back({touchId, fingerId, true});
    return static_cast<int>(fingers.size() - 1);
}

int SdlEventTranslator::ActiveFingerCount() const {
    int n = 0;
    for (auto& f : fingers) n += f.used ? 1 : 0;
    return n;
}

// Later moves and lifts of these fingers find no slot and are dropped until they press again.
void SdlEventTranslator::CancelAll(Input& input) {
    for (size_t i = 0; i < fingers.size(); ++i) {
        if (!fingers[i].used) continue;
        input.InjectTouchCancel(static_cast<int>(i));
        fingers[i].used = false;
    }
}

bool SdlEventTranslator::Translate(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            input.InjectMouseMove(MouseToPixels(float(e.motion.x), float(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            // 0 primary, 1 secondary, 2 middle.
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            // Other buttons are swallowed but still count as pointer events.
            if (button < 0) return true;
            input.InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                    MouseToPixels(float(e.button.x), float(e.button.y)));
            return true;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            int id = Acquire(e.tfinger.touchId, e.tfinger.fingerId);
            input.InjectTouchDown(id, FingerToPixels(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            int id = Find(e.tfinger.touchId, e.tfinger.fingerId);
            if (id >= 0) input.InjectTouchMove(id, FingerToPixels(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            int id = Find(e.tfinger.touchId, e.tfinger.fingerId);
            if (id >= 0) {
                // Reported before the slot is freed, while the id still belongs to this finger.
                input.InjectTouchUp(id, FingerToPixels(e.tfinger.x, e.tfinger.y));
                fingers[id].used = false;
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
