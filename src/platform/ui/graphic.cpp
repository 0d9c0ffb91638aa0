/*
 * Turns polygons and rectangles into indexed triangles in a draw list, mapping points through the
 * current transform and multiplying in the tint. AddRect hands its four corners to AddPolygon,
 * which selects a batch through UseTexture before adding indices, so a batch covers one unbroken
 * run of the index array. The Graphic part looks up the node's RectTransform and logs its absence
 * once.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/node.h"

namespace platform::ui {

void UIMeshWriter::UseTexture(const Texture* texture) {
    uint32_t next = static_cast<uint32_t>(list.indices.size());
    if (!list.batches.empty()) {
        UIBatch& last = list.batches.back();
        // A batch can grow only if it ends exactly where the next index will go.
        if (last.texture == texture && last.firstIndex + last.indexCount == next) return;
    }
    list.batches.push_back({texture, next, 0});
}

void UIMeshWriter::AddPolygon(const Texture* texture, const Vec2* points, const Vec2* uvs,
                              size_t count, Color color) {
    if (count < 3) return;
    Color c = Multiply(color, tint);
    if (c.a <= 0) return;  // invisible: skip, but keep the order of what is drawn
    UseTexture(texture);
    uint32_t base = static_cast<uint32_t>(list.vertices.size());
    for (size_t i = 0; i < count; ++i) {
        Vec4 p = transform * Vec4(points[i], 0, 1);
        list.vertices.push_back({Vec2(p.x, p.y), uvs[i], c});
    }
    for (size_t i = 1; i + 1 < count; ++i) {
        list.indices.push_back(base);
        list.indices.push_back(base + static_cast<uint32_t>(i));
        list.indices.push_back(base + static_cast<uint32_t>(i + 1));
    }
    // UseTexture left the right batch at the back; four points give two triangles, so six indices.
    list.batches.back().indexCount += static_cast<uint32_t>((count - 2) * 3);
}

void UIMeshWriter::AddRect(const Texture* texture, const Rect& r, const Rect& uv, Color color) {
    if (r.Width() == 0 || r.Height() == 0) return;
    const Vec2 p[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
    const Vec2 t[4] = {uv.min, {uv.min.x, uv.max.y}, uv.max, {uv.max.x, uv.min.y}};
    // Both off-diagonal terms are zero only without rotation or skew.
    if (snap && transform[0].y == 0 && transform[1].x == 0) {
        Vec4 corner = transform * Vec4(r.min, 0, 1);
        Vec2 delta(std::round(corner.x) - corner.x, std::round(corner.y) - corner.y);
        Mat4 kept = transform;
        // The translation column applies after scaling, so delta is in window pixels: a corner at
        // 10.3 shifts by -0.3 and the size stays unrounded.
        transform[3] += Vec4(delta, 0, 0);
        AddPolygon(texture, p, t, 4, color);
        transform = kept;
        return;
    }
    AddPolygon(texture, p, t, 4, color);
}

void Graphic::ReportMissingRect() {
    if (reportedMissingRect) return;
    reportedMissingRect = true;
    Node* node = GetNode();
    Log("UI: \"" + (node ? node->name : std::string("?")) +
        "\" has a graphic but no RectTransform; not drawn");
}

RectTransform* Graphic::GetRectTransform() const {
    Node* node = GetNode();
    return node ? node->GetComponent<RectTransform>() : nullptr;
}

}  // namespace platform::ui
