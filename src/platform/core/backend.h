#pragma once
// The window / context / input-event / audio-device seam. Two implementations: the SDL2
// backend (window) and the null backend (headless). A browser backend fits the same shape.
#include <string>

#include "platform/core/math.h"

namespace platform {

class Input;

class Backend {
public:
    virtual ~Backend() = default;
    // Moves pending window events into the engine's input; false when the window closed.
    virtual bool PollEvents(Input& input) = 0;
    // Drawable size in pixels (the engine's screen size).
    virtual Vec2 DrawableSize() const = 0;
    virtual bool HasGraphics() const = 0;
    virtual void Present() {}
};

class NullBackend final : public Backend {
public:
    explicit NullBackend(Vec2 size = {720, 1280}) : size(size) {}
    bool PollEvents(Input&) override { return true; }
    Vec2 DrawableSize() const override { return size; }
    bool HasGraphics() const override { return false; }

private:
    Vec2 size;
};

}  // namespace platform
