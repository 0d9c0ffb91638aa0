#pragma once
// An axis-aligned box around the node's origin (plus offset), in local units.
#include "platform/physics2d/collider2d.h"

namespace platform {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

    void CollectShapes(ColliderShapes2D& out) const override;

protected:
    bool FieldsChanged() override;

private:
    Vec2 builtSize{1, 1};
};

}  // namespace platform
