#pragma once
// Placing UI nodes for the HUDs of both modes, in reference units (1080 x 1920):
// `anchor` is a point of the parent's rectangle, and the node's pivot sits `pos` from it.
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"

namespace content::layout {

inline platform::Node* Place(const char* name, platform::Node* parent, platform::Vec2 anchor,
                             platform::Vec2 pivot, platform::Vec2 size, platform::Vec2 pos) {
    platform::ui::RectTransform* rt = platform::ui::CreateUINode(name, parent);
    rt->Set(anchor, anchor, pivot, size, pos);
    return rt->GetNode();
}

inline platform::Node* Centered(const char* name, platform::Node* parent, platform::Vec2 size,
                                platform::Vec2 pos = {0, 0}) {
    return Place(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
}

// Fills the parent, inset by `inset` on every side.
inline platform::Node* Stretch(const char* name, platform::Node* parent, float inset = 0) {
    platform::ui::RectTransform* rt = platform::ui::CreateUINode(name, parent);
    rt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0});
    return rt->GetNode();
}

}  // namespace content::layout
