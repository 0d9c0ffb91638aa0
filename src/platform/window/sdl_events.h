#pragma once
// SDL pointer events into platform::Input: mouse positions come in window points and are
// scaled to drawable pixels, finger positions come normalised and are multiplied by the
// drawable size, and y flips to the bottom-left origin. SDL's synthetic events (mouse
// events made from touches, touches made from the mouse) are dropped, so the mouse and a
// finger never report the same press twice. SDL finger ids map to the smallest free ids.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

union SDL_Event;

namespace platform {

class Input;

class SdlEventTranslator {
public:
    // Window size in points and drawable size in pixels (they differ on high-DPI screens).
    void SetSizes(Vec2 windowPoints, Vec2 drawablePixels);
    // Injects the event if it is a pointer event; returns whether it was one.
    bool Translate(const SDL_Event& event, Input& input);
    // Lifts every finger still down as canceled (focus lost, window closed).
    void CancelAll(Input& input);
    int ActiveFingerCount() const;

    Vec2 MouseToPixels(float x, float y) const;
    Vec2 FingerToPixels(float nx, float ny) const;

private:
    struct Finger {
        int64_t touchId;
        int64_t fingerId;
        bool used;
    };
    int Acquire(int64_t touchId, int64_t fingerId);
    int Find(int64_t touchId, int64_t fingerId) const;
    std::vector<Finger> fingers;  // index = our finger id
    Vec2 window{720, 1280};
    Vec2 drawable{720, 1280};
};

}  // namespace platform
