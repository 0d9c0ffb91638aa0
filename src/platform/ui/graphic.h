#pragma once
// Base of everything a canvas draws (images, text), and the writer that turns their
// local-space shapes into draw-list triangles in window pixels.
#include <cstddef>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace platform::ui {

class Canvas;

// Appends triangles to a draw list. Points are in the element's local units; the writer
// maps them to window pixels and multiplies colours by the inherited tint (canvas group
// alpha, the dimmed look of disabled buttons). Consecutive shapes with the same texture
// share one batch.
class UIMeshWriter {
public:
    explicit UIMeshWriter(UIDrawList& list) : list(list) {}

    void SetTransform(const Mat4& localToScreen) { transform = localToScreen; }
    const Mat4& Transform() const { return transform; }
    void SetTint(Color c) { tint = c; }
    // Rounds each AddRect to whole window pixels when the transform has no rotation:
    // glyph bitmaps stay sharp.
    void SetPixelSnap(bool on) { snap = on; }
    Color Tint() const { return tint; }

    // A polygon drawn as a fan from its first point (convex, or star-shaped around it).
    void AddPolygon(const Texture* texture, const Vec2* points, const Vec2* uvs, size_t count,
                    Color color);
    // An axis-aligned rectangle with its texture rectangle.
    void AddRect(const Texture* texture, const Rect& rect, const Rect& uv, Color color);

private:
    void UseTexture(const Texture* texture);

    UIDrawList& list;
    Mat4 transform{1.f};
    Color tint = Color::White();
    bool snap = false;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether pointers hit this element (and so the button it belongs to).
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    // Emits this element's shapes for the rectangle (local units).
    virtual void Populate(UIMeshWriter& out, const Rect& rect, const Canvas& canvas) = 0;

    // Logs once that this element cannot be drawn without a RectTransform on its node.
    void ReportMissingRect();

private:
    bool reportedMissingRect = false;
};

// Component-wise product, as colours combine in the UI.
inline Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace platform::ui
