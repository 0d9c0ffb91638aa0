#pragma once
// The mesh texture painting package:
//   PaintableTexture  a texture on a mesh whose texels know the surface points they show
//   SphereBrush       paints a colour into paintable textures along a segment
//   LineHitEmitter    while enabled, hands its brush the segment between two points
//   ReferenceColor    a named colour that counters classify texels by
//   ColorCounter      counts a paintable texture's texels by their nearest reference colour
// PaintSystem keeps the live ones, for brushes and readers that use "every active one".
#include <vector>

#include "platform/core/engine.h"

namespace platform::paint {

class PaintableTexture;
class ColorCounter;

class PaintSystem final : public EngineSystem {
public:
    // Shortcut for Engine::Get().GetSystem<PaintSystem>().
    static PaintSystem& Get();

    // Active and enabled ones, in the order they were enabled.
    const std::vector<PaintableTexture*>& Textures() const { return textures; }
    const std::vector<ColorCounter*>& Counters() const { return counters; }

private:
    friend class PaintableTexture;
    friend class ColorCounter;
    std::vector<PaintableTexture*> textures;
    std::vector<ColorCounter*> counters;
};

}  // namespace platform::paint
