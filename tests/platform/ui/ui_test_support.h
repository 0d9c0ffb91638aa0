/*
 * Gives UI tests a fresh scene with one canvas, short ways to place images and buttons on it, and
 * measures for the geometry that comes out. Tests derive from UITest, add elements once SetUp has
 * made the canvas, and pass a collected draw list to CoveredArea or Bounds. Positions go in as
 * canvas reference units, while the measures are in window pixels.
 */
#pragma once
// A canvas on a 720 x 1280 window and helpers to read draw lists.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace uitest {

using namespace platform;
using namespace platform::ui;

class UITest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Get().SetScreenSize({720, 1280});
        canvasNode = Node::Create("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
    }

    // An image pinned at a point of its parent: anchor = pivot = (0, 0) unless told.
    Image* AddImage(const char* name, Node* parent, Vec2 pos, Vec2 size, Vec2 anchor = {0, 0},
                    Vec2 pivot = {0, 0}) {
        // Needs SetUp to have run, because a null parent stands for the root canvas node.
        RectTransform* rt = CreateUINode(name, parent ? parent : canvasNode);
        rt->Set(anchor, anchor, pivot, size, pos);
        return rt->GetNode()->AddComponent<Image>();
    }
    Button* AddButton(const char* name, Node* parent, Vec2 pos, Vec2 size) {
        Image* img = AddImage(name, parent, pos, size);
        return img->GetNode()->AddComponent<Button>();
    }

    const UIDrawList& DrawList() {
        auto lists = CollectUIDrawLists();
        EXPECT_EQ(lists.size(), 1u);
        return *lists.front();
    }

    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

// Total area (window pixels squared) of a draw list's triangles.
inline double CoveredArea(const UIDrawList& list) {
    double area = 0;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        Vec2 a = list.vertices[list.indices[i]].pos, b = list.vertices[list.indices[i + 1]].pos,
             c = list.vertices[list.indices[i + 2]].pos;
        // Half the cross product of two edges; the absolute value makes the winding irrelevant. A
        // 100 x 50 rectangle cut in two gives 2500 + 2500, and overlapping triangles count twice.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

inline Rect Bounds(const UIDrawList& list) {
    // Starts inside out so that the first vertex sets both corners. A list without vertices
    // returns this inverted rectangle.
    Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (auto& v : list.vertices) {
        r.min = glm::min(r.min, v.pos);
        r.max = glm::max(r.max, v.pos);
    }
    return r;
}

}  // namespace uitest
