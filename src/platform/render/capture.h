#pragma once
// Pictures of the scene taken while playing (a photo, a portrait): one camera's view
// rendered on its own, without the other cameras and without the interface, read back as
// a square texture. The frame's normal render afterwards draws the screen as before.
#include <memory>

#include "platform/render/texture.h"

namespace platform {

class Camera;

// Renders `camera` alone and returns the middle square of its view (as wide as the
// narrower side of the screen) scaled to size x size texels, opaque. Null without a GL
// context (headless) or for a size below 1. Slow: reads the frame back; call it for a
// picture, not every frame.
std::shared_ptr<Texture> CaptureCamera(Camera& camera, int size);

}  // namespace platform
