#pragma once
// A circle around the node's origin (plus offset). Under non-uniform scale the larger of
// the x and y scales sizes it.
#include "platform/physics2d/collider2d.h"

namespace platform {

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    void CollectShapes(ColliderShapes2D& out) const override;

protected:
    bool FieldsChanged() override;

private:
    float builtRadius = 0.5f;
};

}  // namespace platform
