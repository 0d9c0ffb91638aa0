#pragma once
// Base of everything the cameras draw: material slots and the own-instance rule.
// The slots hold what the scene set (materials shared with other renderers); GetMaterial
// and GetMaterials swap in this renderer's own copies on first access, so changing them
// (a background colour, a paint texture) touches this renderer only.
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace platform {

class Renderer : public Component {
public:
    const std::vector<MaterialPtr>& SharedMaterials() const { return slots; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    // Slot 0, or null.
    MaterialPtr SharedMaterial() const;
    void SetSharedMaterial(MaterialPtr material);

    // This renderer's own instance of slot 0 (null when the renderer has no material).
    MaterialPtr GetMaterial();
    // Own instances of every slot.
    std::vector<MaterialPtr> GetMaterials();
    // Puts materials in the slots as given (they count as this renderer's own).
    void SetMaterials(std::vector<MaterialPtr> materials);

    // Drawn after opaque geometry of the same queue, lower first.
    int sortingOrder = 0;
    // Into the key light's shadow map (opaque shaders that cast only, see Shader), and
    // darkened by it.
    bool castShadows = true;
    bool receiveShadows = true;

private:
    MaterialPtr InstanceOf(size_t slot);
    std::vector<MaterialPtr> slots;
    std::vector<const Material*> owned;  // slots that already hold this renderer's copy
};

}  // namespace platform
