#pragma once
#include "platform/physics3d/collider.h"

namespace platform {

// A box of `size` around `center`, in local units.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

protected:
    btCollisionShape* CreateShape(const Vec3& scale, bool forDynamicBody) override;
    bool FieldsChanged() override;

private:
    Vec3 builtSize{1, 1, 1};
};

}  // namespace platform
