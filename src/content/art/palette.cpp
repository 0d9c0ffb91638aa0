/*
 * Turns the palette's constants into scene state: one function fills the render settings it is
 * given, the others each build a light on a new node.
 */
#include "content/art/palette.h"

#include "platform/core/node.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"

namespace content::palette {

// Overwrites these fields outright, so a scene's own adjustments to them must come after this
// call.
void ApplyLook(platform::RenderSettings& s) {
    s.ambientSky = kAmbientSky;
    s.ambientGround = kAmbientGround;
    s.ambientIntensity = kAmbientIntensity;
    s.rimColor = kRim;
    s.rimStrength = kRimStrength;
    s.shadowColor = kShadow;
    s.shadowSoftness = 1.6f;
    s.exposure = 1;
    s.toneShoulder = 0.82f;
    s.saturation = 1.04f;
    s.vibrance = 0.1f;
    s.gradeTint = Color::White();
    s.vignette = 0.08f;
}

// Each call creates another node, so calling twice lights the scene twice.
platform::Light* AddKeyLight(const char* name) {
    platform::Node* n = platform::Node::Create(name);
    n->SetEulerAngles(kKeyEuler);
    auto* light = n->AddComponent<platform::Light>();
    light->color = kKeyLight;
    light->intensity = kKeyIntensity;
    light->shadows = platform::LightShadows::Soft;
    return light;
}

platform::Light* AddFillLight(const char* name) {
    platform::Node* n = platform::Node::Create(name);
    // Yaw -125 against the key's 30 sets the two lights 155 degrees apart around the vertical.
    n->SetEulerAngles(kFillEuler);
    auto* light = n->AddComponent<platform::Light>();
    light->color = kFillLight;
    // At 0.1 against the key's 0.62, about a sixth as strong; shadows stay at the component's
    // default.
    light->intensity = kFillIntensity;
    return light;
}

}  // namespace content::palette
