#include "platform/paint/sphere_brush.h"

#include "platform/paint/paint_system.h"
#include "platform/paint/paintable_texture.h"

namespace platform::paint {

int SphereBrush::PaintSegment(const Vec3& a, const Vec3& b) {
    int changed = 0;
    if (!targets.empty()) {
        for (auto& t : targets)
            if (PaintableTexture* p = t.Get(); p && p->IsActiveAndEnabled())
                changed += p->PaintCapsule(a, b, radius, hardness, opacity, color);
        return changed;
    }
    // A copy: painting may not add or remove textures, but keep the loop safe anyway.
    std::vector<PaintableTexture*> all = PaintSystem::Get().Textures();
    for (PaintableTexture* p : all) changed += p->PaintCapsule(a, b, radius, hardness, opacity, color);
    return changed;
}

}  // namespace platform::paint
