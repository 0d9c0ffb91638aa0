/*
 * Converts points between world, viewport and screen space for a perspective camera, and keeps the
 * list of cameras that Main searches. World points pass through the inverse of the node's pose and
 * a divide by depth; the way back multiplies by depth, so a point survives the round trip only
 * with its own z. Screen conversions are the viewport ones scaled by the pixel size. A camera
 * joins the list in Awake and leaves it in OnDestroy.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/process.h"

namespace platform {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

// With several matches the one that woke first wins, because the list is in Awake order.
Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled() && c->GetNode()->tag == "MainCamera") return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::All() { return Registry(); }

void Camera::Awake() {
    Registry().push_back(this);
    AddProcessReset(&Registry(), [] { Registry().clear(); });
}

void Camera::OnDestroy() { std::erase(Registry(), this); }

Vec2 Camera::PixelSize() const { return Engine::Get().ScreenSize(); }

float Camera::Aspect() const {
    Vec2 s = PixelSize();
    // A surface of zero height gives 1 in place of a division by zero.
    return s.y > 0 ? s.x / s.y : 1.f;
}

Mat4 Camera::ViewMatrix() const {
    // World to camera space; both left-handed with z forward, so no axis flips here.
    Node* n = GetNode();
    Mat4 world = glm::translate(Mat4(1), n->Position()) * glm::mat4_cast(n->Rotation());
    return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
    // Cotangent of half the vertical angle: at 60 degrees f is 1.732, so at depth 10 the top edge
    // lies at y = 10 / 1.732 = 5.77.
    float f = 1.f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float a = Aspect();
    float nz = nearClipPlane, fz = farClipPlane;
    Mat4 p(0);
    p[0][0] = f / a;
    p[1][1] = f;
    p[2][2] = (fz + nz) / (fz - nz);  // view z in [near, far] -> ndc [-1, 1]
    // Puts view z into clip w, so the later divide shrinks things by depth. At z = near the z row
    // yields -near, and dividing by w = near gives -1.
    p[2][3] = 1;
    p[3][2] = -2 * fz * nz / (fz - nz);
    return p;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 v = TransformPoint(ViewMatrix(), world);
    float f = 1.f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // Keeps the divides finite for a point in the camera's own plane. The returned z is the
    // untouched depth, negative behind the camera.
    float z = std::abs(v.z) < 1e-9f ? 1e-9f : v.z;
    float ndcX = v.x * f / Aspect() / z;
    float ndcY = v.y * f / z;
    return {(ndcX + 1) * 0.5f, (ndcY + 1) * 0.5f, v.z};
}

Vec3 Camera::HoldInViewBand(const Vec3& candidate, const Vec3& current, float margin) const {
    const Vec3 v = WorldToViewportPoint(candidate);
    const Vec3 was = WorldToViewportPoint(current);
    auto outside = [margin](float c) { return std::max({margin - c, c - (1 - margin), 0.f}); };
    // With margin 0.1 and current at 0.95, a candidate at 0.97 is held (0.07 out against 0.05),
    // while 0.93 passes. Viewport x decides world x and viewport y world y, which fits a camera
    // whose right and up follow those axes.
    auto keep = [&](float c, float w) { return outside(c) > 0 && outside(c) >= outside(w); };
    Vec3 out = candidate;
    if (keep(v.x, was.x)) out.x = current.x;
    if (keep(v.y, was.y)) out.y = current.y;
    return out;
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    float f = 1.f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float ndcX = vp.x * 2 - 1, ndcY = vp.y * 2 - 1;
    Vec3 local{ndcX * Aspect() / f * vp.z, ndcY / f * vp.z, vp.z};
    Node* n = GetNode();
    return n->Position() + n->Rotation() * local;
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    Vec2 size = PixelSize();
    return {s.x / size.x, s.y / size.y, s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    Vec2 size = PixelSize();
    return {v.x * size.x, v.y * size.y, v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vec2& vp) const {
    // The ray starts on the near plane, not at the camera; the second point, one unit deeper at
    // the same viewport position, supplies its direction.
    Vec3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    Vec3 farPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane + 1});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    Vec3 vp = ScreenToViewportPoint({screen.x, screen.y, 0});
    return ViewportPointToRay({vp.x, vp.y});
}

}  // namespace platform
