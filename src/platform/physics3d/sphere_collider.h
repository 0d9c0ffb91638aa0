#pragma once
#include "platform/physics3d/collider.h"

namespace platform {

// A sphere around `center`; the largest axis of the scale sizes it.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    btCollisionShape* CreateShape(const Vec3& scale, bool forDynamicBody) override;
    bool FieldsChanged() override;

private:
    float builtRadius = 0.5f;
};

}  // namespace platform
