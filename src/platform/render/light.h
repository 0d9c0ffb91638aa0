#pragma once
// A directional light: shines along its node's forward axis on the renderers whose node
// layer is in cullingMask. The lit shader takes up to four lights. The first active light
// with soft shadows is the key light: it casts the frame's one shadow map (see
// RenderSettings for the shadow's colour and reach).
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

enum class LightType { Directional };
enum class LightShadows { None, Soft };

class Light : public Component {
public:
    static constexpr int kMaxLights = 4;

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    unsigned cullingMask = 0xffffffffu;  // render layers lit
    LightShadows shadows = LightShadows::None;
    // 0..1: how far a full shadow takes this light's colour towards the shadow colour.
    float shadowStrength = 1;

    // Unit direction the light travels (the node's forward).
    Vec3 Direction() const;
    bool Lights(int layer) const {
        return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u);
    }
};

}  // namespace platform
