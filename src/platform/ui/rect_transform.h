#pragma once
// Rectangles of UI nodes. Units are reference units of the canvas (its 1080 x 1920
// reference resolution); the canvas scales them to the window.
//
// A UI node is an ordinary Node: its local position is kept equal to the pivot's place in
// the parent's rectangle (anchor reference point + anchoredPosition), so
//  - node->LocalPosition() is in the parent's reference units, relative to its pivot;
//  - node->Position() is in canvas world units, which are window pixels with the origin
//    at the bottom left (the canvas node sits at the window centre, scaled);
//  - a tween may move LocalPosition / Position: anchoredPosition follows the node.
// Local scale and z rotation of UI nodes apply around the pivot, in drawing and hit tests.
// A RectTransform added to a node keeps the node where it is until laid out through it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {
class Node;
}

namespace platform::ui {

class Canvas;

// Axis-aligned rectangle; min is the bottom-left corner.
struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool operator==(const Rect&) const = default;
};

class RectTransform final : public Component {
public:
    void Awake() override;

    Vec2 AnchorMin() const { return anchorMin; }
    Vec2 AnchorMax() const { return anchorMax; }
    // Fractions of the parent's rectangle, (0, 0) = bottom left. Equal min and max pin the
    // node to a point; different ones stretch it with the parent.
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 Pivot() const { return pivot; }
    // The node's origin within its own rectangle, (0.5, 0.5) = centre.
    void SetPivot(Vec2 v);
    Vec2 SizeDelta() const { return sizeDelta; }
    // Size added to the anchors' span: the size itself when the anchors meet.
    void SetSizeDelta(Vec2 v);
    // Pivot relative to the anchor reference point, in the parent's reference units.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    // All at once, the usual way to lay out a node.
    void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);

    // The rectangle in the node's local units (its origin is the pivot). Cached: rebuilt
    // after a layout setter anywhere, a change of the hierarchy or of the canvas size.
    Rect LocalRect() const;
    // Changes with every setter that moves a rectangle's edges, on any RectTransform.
    static uint64_t LayoutVersion() { return layoutVersion; }
    Vec2 Size() const { return LocalRect().Size(); }
    // Corners in canvas world units (window pixels): bottom-left, top-left, top-right,
    // bottom-right. Includes node scale and rotation of this node and its ancestors.
    std::array<Vec3, 4> WorldCorners() const;
    // Bounding box of the world corners in window pixels.
    Rect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    // The canvas at the root of this node's UI tree, or null.
    Canvas* GetCanvas() const;

    // Brings the node's local position in line with the anchored position for the
    // parent's current rectangle, here and below. The UI system calls it every frame;
    // the setters call it at once.
    void Sync();
    void SyncWith(const Rect& parentRect);

private:
    void SyncTree();
    void Adopt();  // takes the current anchored position as given before a layout change
    Vec2 AnchorReference(const Rect& parentRect) const;
    void Relayout() const;
    static void LayoutChanged() { ++layoutVersion; }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};
    // The local position last written: anything else means the node was moved directly.
    std::optional<Vec2> lastWritten;
    bool configured = false;  // false until laid out: a new RectTransform keeps its node's place

    // LocalRect's cache: valid while both versions match and the canvas at the top of the
    // chain (if any) has the size it had.
    static inline uint64_t layoutVersion = 0;
    mutable Rect rect;
    mutable uint64_t rectStructure = ~uint64_t(0);
    mutable uint64_t rectLayout = ~uint64_t(0);
    mutable const Canvas* rectCanvas = nullptr;
    mutable Rect rectCanvasRect;
};

// The rectangle a child of this node is laid out in: the node's RectTransform, the
// canvas rectangle when the node holds a Canvas, otherwise an empty one at its origin.
Rect ChildSpaceRect(const Node* node);

// Whether a window point falls in a local rectangle under a local-to-world transform; false
// for a transform scaled flat to nothing.
bool RectContainsScreenPoint(const Mat4& localToWorld, const Rect& localRect, Vec2 screenPoint);
// A node's own transform (translation * rotation * scale), as Node::LocalToWorld composes it.
Mat4 LocalMatrix(const Node& node);

// Syncs every RectTransform below node, parents before children.
void SyncRectsBelow(Node* node);

// Creates a UI node with a RectTransform under parent (a canvas node or another UI node).
RectTransform* CreateUINode(std::string name, Node* parent);

}  // namespace platform::ui
