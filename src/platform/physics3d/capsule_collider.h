#pragma once
#include "platform/physics3d/collider.h"

namespace platform {

// A capsule around `center` along local axis `direction` (0 x, 1 y, 2 z); `height` is the
// full length including both caps (a height below 2 * radius gives a sphere).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

protected:
    btCollisionShape* CreateShape(const Vec3& scale, bool forDynamicBody) override;
    bool FieldsChanged() override;

private:
    float builtRadius = 0.5f, builtHeight = 2;
    int builtDirection = 1;
};

}  // namespace platform
