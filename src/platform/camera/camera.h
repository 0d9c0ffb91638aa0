#pragma once
// Perspective camera and the conversions between world, viewport (0..1, origin bottom
// left) and screen (pixels, origin bottom left). Screen and viewport points carry the
// depth along the camera's forward axis in z. The projection is left-handed (z forward),
// matching the world frame; the GL renderer uses ProjectionMatrix() * ViewMatrix().
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor = Color::Hex(0x3a4a6b);
    bool clearColor = true;   // false: keep what earlier cameras drew, clear depth only
    unsigned cullingMask = 0xffffffffu;  // render layers drawn
    float depth = 0;          // cameras draw in ascending depth

    // The enabled camera tagged "MainCamera", or null.
    static Camera* Main();
    static const std::vector<Camera*>& All();

    void Awake() override;
    void OnDestroy() override;

    float Aspect() const;
    Vec2 PixelSize() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ViewportPointToRay(const Vec2& viewport) const;

    // Holds a point dragged from `current` to `candidate` inside the viewport band
    // [margin, 1 - margin], axis by axis: an axis that would lie outside the band keeps
    // current's value, unless current is outside too and the candidate is no further out
    // (a point already outside may still come back). z is the candidate's.
    Vec3 HoldInViewBand(const Vec3& candidate, const Vec3& current, float margin) const;
};

}  // namespace platform
