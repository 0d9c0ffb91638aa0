#pragma once
// One shoe model of the painting step: its parts, set in the scene on the model's node.
#include "platform/core/component.h"
#include "platform/core/node.h"

namespace platform {
class Renderer;
}
namespace platform::deform {
class BendDeformer;
}

namespace game {

class HighHeelData : public platform::Component {
public:
    // Hidden until the opening slides it in to local (0, 0, 0).
    platform::Ref<platform::Node> heel;
    // Holder of the heel's diamond holes: its first child holds one child per hole.
    platform::Ref<platform::Node> heelHole;
    // The stencil sticker, or none on models without one.
    platform::Ref<platform::deform::BendDeformer> sticker;
    // The pattern shown where the sticker was once it is peeled.
    platform::Ref<platform::Node> sticketMask;
    // The painted surface; its shared material after painting is the shoe's painted look.
    platform::Ref<platform::Renderer> draw;
};

}  // namespace game
