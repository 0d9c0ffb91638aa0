/*
 * Computes UI rectangles from anchors, pivot and size, and keeps each node's local position in
 * step with its anchored position. Rectangles are pulled from the top down through LocalRect and
 * its cache, while positions are pushed by Sync and SyncRectsBelow. The last position written to
 * the node tells the two sources of truth apart: if the node is elsewhere, it was moved directly
 * and its place wins. A layout setter therefore adopts the current position, changes its field,
 * raises the layout version and only then syncs the tree.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/node.h"
#include "platform/ui/canvas.h"

namespace platform::ui {

void RectTransform::Awake() {
    Sync();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    // Must come before the assignment, because a directly moved node is converted to an anchored
    // position with the old anchors and pivot.
    Adopt();
    anchorMin = v;
    LayoutChanged();
    SyncTree();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    Adopt();
    anchorMax = v;
    LayoutChanged();
    SyncTree();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Adopt();
    anchorMin = min;
    anchorMax = max;
    LayoutChanged();
    SyncTree();
}

void RectTransform::SetPivot(Vec2 v) {
    Adopt();
    pivot = v;
    LayoutChanged();
    SyncTree();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    Adopt();
    sizeDelta = v;
    LayoutChanged();
    SyncTree();
}

// Moves the node without touching its rectangle, which is relative to the pivot. Cached rectangles
// and the children's local positions stay right, so neither LayoutChanged nor SyncTree is needed.
void RectTransform::SetAnchoredPosition(Vec2 v) {
    anchoredPosition = v;
    configured = true;
    lastWritten.reset();  // the given value wins over the node's current place
    Sync();
}

void RectTransform::Set(Vec2 min, Vec2 max, Vec2 piv, Vec2 size, Vec2 pos) {
    anchorMin = min;
    anchorMax = max;
    pivot = piv;
    sizeDelta = size;
    anchoredPosition = pos;
    configured = true;
    // Every layout field has been replaced, so there is no earlier position to adopt.
    lastWritten.reset();
    LayoutChanged();
    SyncTree();
}

Vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    // The pivot picks the point between the anchors: with anchors 0 and 1, pivot 0.25 and a parent
    // spanning -100..100, the reference is -50.
    Vec2 refAnchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentRect.min + parentRect.Size() * refAnchor;
}

Vec2 RectTransform::AnchoredPosition() const {
    Node* node = GetNode();
    // A value that was given but not yet written to the node takes precedence over the node's
    // position.
    if (!node || (configured && !lastWritten)) return anchoredPosition;
    Vec2 local(node->LocalPosition());
    if (lastWritten && local == *lastWritten) return anchoredPosition;
    // Moved directly (a tween, SetPosition), or never laid out: the node's place is the truth.
    return local - AnchorReference(ChildSpaceRect(node->Parent()));
}

Rect RectTransform::LocalRect() const {
    // The versions are compared first, so rectCanvas is dereferenced only while the structure is
    // unchanged.
    const bool valid = rectStructure == Node::StructureVersion() && rectLayout == layoutVersion &&
                       (!rectCanvas || rectCanvas->LocalRect() == rectCanvasRect);
    if (!valid) Relayout();
    return rect;
}

// The parent's rectangle comes from its own cache, so a tree is laid out once from the top.
void RectTransform::Relayout() const {
    Node* node = GetNode();
    Node* parent = node ? node->Parent() : nullptr;
    Rect parentRect;
    rectCanvas = nullptr;
    if (parent) {
        if (auto* canvas = parent->GetComponent<Canvas>(); canvas && !canvas->IsNested()) {
            parentRect = canvas->LocalRect();
            rectCanvas = canvas;
            rectCanvasRect = parentRect;
        } else if (auto* rt = parent->GetComponent<RectTransform>()) {
            // This call has to precede the two reads below, since it may rebuild the parent's
            // cache. Copying the canvas and its rectangle down lets a deep node notice a resize
            // with a single comparison.
            parentRect = rt->LocalRect();
            rectCanvas = rt->rectCanvas;
            rectCanvasRect = rt->rectCanvasRect;
        }
    }
    // A parent 1080 wide with anchors 0 and 1 and a sizeDelta of -40 gives 1040; with pivot 0.5
    // the rectangle spans -520..520.
    Vec2 size = parentRect.Size() * (anchorMax - anchorMin) + sizeDelta;
    rect = {-pivot * size, (Vec2(1, 1) - pivot) * size};
    // Without a node nothing can tell when the answer changes.
    rectStructure = node ? Node::StructureVersion() : ~uint64_t(0);
    rectLayout = layoutVersion;
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    Rect r = LocalRect();
    Node* node = GetNode();
    std::array<Vec3, 4> c{Vec3(r.min.x, r.min.y, 0), Vec3(r.min.x, r.max.y, 0),
                          Vec3(r.max.x, r.max.y, 0), Vec3(r.max.x, r.min.y, 0)};
    if (!node) return c;
    Mat4 m = node->LocalToWorld();
    for (auto& p : c) p = platform::TransformPoint(m, p);
    return c;
}

Rect RectTransform::ScreenRect() const {
    auto c = WorldCorners();
    Rect r{Vec2(c[0]), Vec2(c[0])};
    for (auto& p : c) {
        r.min = glm::min(r.min, Vec2(p));
        r.max = glm::max(r.max, Vec2(p));
    }
    return r;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Node* node = GetNode();
    return node && RectContainsScreenPoint(node->LocalToWorld(), LocalRect(), screenPoint);
}

bool RectContainsScreenPoint(const Mat4& m, const Rect& localRect, Vec2 p) {
    // Only the x-y part matters: UI lies in planes of constant z.
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    // Inverts the 2 x 2 part by its determinant. With a scale of 2 and a translation of 100,
    // window x 110 becomes local x 5.
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;  // scaled to nothing (popping in)
    Vec2 q = p - Vec2(m[3][0], m[3][1]);
    Vec2 local((d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det);
    return localRect.Contains(local);
}

Mat4 LocalMatrix(const Node& node) {
    return glm::translate(Mat4(1), node.LocalPosition()) * glm::mat4_cast(node.LocalRotation()) *
           glm::scale(Mat4(1), node.LocalScale());
}

Canvas* RectTransform::GetCanvas() const {
    Node* node = GetNode();
    Canvas* found = nullptr;
    for (Node* n = node; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>()) found = c;  // the outermost one
    return found;
}

void RectTransform::Sync() {
    Node* node = GetNode();
    if (!node) return;
    if (Canvas* canvas = GetCanvas()) canvas->ApplyScreenTransform();
    SyncWith(ChildSpaceRect(node->Parent()));
}

void RectTransform::SyncWith(const Rect& parentRect) {
    Node* node = GetNode();
    if (!node) return;
    if (auto* canvas = node->GetComponent<Canvas>(); canvas && !canvas->IsNested())
        return;  // placed by itself
    Vec3 local = node->LocalPosition();
    Vec2 ref = AnchorReference(parentRect);
    // Moved directly since the last sync, or added to a node that was placed already.
    if (lastWritten ? Vec2(local) != *lastWritten : !configured)
        anchoredPosition = Vec2(local) - ref;
    configured = true;
    // If 30 was written last and a tween moved the node to 50, anchoredPosition has just grown by
    // 20 and the target is 50, so the move survives.
    Vec2 target = ref + anchoredPosition;
    // Writes only on a real difference, and keeps the node's own z.
    if (Vec2(local) != target) node->SetLocalPosition(Vec3(target, local.z));
    // Recorded even when nothing was written, so that the next sync can detect a direct move.
    lastWritten = target;
}

// Clearing lastWritten while configured is set makes the next SyncWith keep anchoredPosition and
// move the node, rather than read the node's old place back.
void RectTransform::Adopt() {
    anchoredPosition = AnchoredPosition();
    configured = true;
    lastWritten.reset();
}

void RectTransform::SyncTree() {
    Sync();
    SyncRectsBelow(GetNode());
}

// Walks depth first, placing each child before its own children. Nodes without a RectTransform are
// still descended through, but what lies below them is laid out in an empty rectangle.
void SyncRectsBelow(Node* node) {
    if (!node) return;
    // Children's anchors hang on this rectangle.
    Rect mine = ChildSpaceRect(node);
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Node* child = node->GetChild(i);
        if (auto* rt = child->GetComponent<RectTransform>()) rt->SyncWith(mine);
        SyncRectsBelow(child);
    }
}

// Uses the same precedence as Relayout: a canvas that is not nested comes before a RectTransform
// on the same node. The two must agree, or sizes and positions would refer to different parents.
Rect ChildSpaceRect(const Node* node) {
    if (!node) return {};
    if (auto* canvas = node->GetComponent<Canvas>(); canvas && !canvas->IsNested())
        return canvas->LocalRect();
    if (auto* rt = node->GetComponent<RectTransform>()) return rt->LocalRect();
    return {};
}

RectTransform* CreateUINode(std::string name, Node* parent) {
    Node* node = Node::Create(std::move(name), parent);
    return node->AddComponent<RectTransform>();
}

}  // namespace platform::ui
