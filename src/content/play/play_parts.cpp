/*
 * Creates the basic scene and interface nodes that the set and panel builders share. UiImage
 * builds on UiRect and UiButton on UiImage, so placement follows one rule: a point anchor with a
 * centred pivot. The node belongs under the given parent, and callers add behaviour to what is
 * returned.
 */
#include "content/play/play_parts.h"

#include "content/hud/hud_art.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace ui = platform::ui;

const Color kNextColor = hud_art::kMint;
const Vec2 kNextAnchor(0.5f, 0.12f);
const Vec2 kNextSize(420, 140);

Node* Shape(const char* name, Node* parent, platform::MeshPtr mesh, Color color, Vec3 pos,
            const char* shader) {
    Node* n = Node::Create(name, parent);
    n->AddComponent<platform::MeshFilter>()->sharedMesh = std::move(mesh);
    n->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
        platform::Material::Create(shader, color));
    n->SetLocalPosition(pos);
    return n;
}

Node* UiRect(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
    Node* n = Node::Create(name, parent);
    // Equal minimum and maximum anchors make size an absolute extent instead of an addition to the
    // parent's, and the centred pivot makes pos the offset of the node's centre.
    n->AddComponent<ui::RectTransform>()->Set(anchor, anchor, Vec2(0.5f, 0.5f), size, pos);
    return n;
}

Node* UiImage(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, Color color,
              ui::SpritePtr sprite) {
    Node* n = UiRect(name, parent, anchor, size, pos);
    auto* image = n->AddComponent<ui::Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    return n;
}

ui::Button* UiButton(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, Color color,
                     const char* label) {
    Node* n = UiImage(name, parent, anchor, size, pos, color, nullptr);
    // Half the height as radius gives round ends: 70 for a button 140 high.
    n->GetComponent<ui::Image>()->SetRounded(size.y * 0.5f);
    Node* t = Node::Create("Text", n);
    // Anchors from corner to corner with zero size stretch the text over the whole button,
    // whatever its size.
    t->AddComponent<ui::RectTransform>()->Set(Vec2(0, 0), Vec2(1, 1), Vec2(0.5f, 0.5f), Vec2(0, 0),
                                              Vec2(0, 0));
    auto* text = t->AddComponent<ui::Text>();
    text->text = label;
    text->fontSize = 56;
    // The text covers the button, so it must let taps through to the image below.
    text->raycastTarget = false;
    return n->AddComponent<ui::Button>();
}

Node* PanelRoot(const char* name, Node* parent) {
    Node* n = Node::Create(name, parent);
    // Stretched like the button text, so the panel follows its parent's size.
    n->AddComponent<ui::RectTransform>()->Set(Vec2(0, 0), Vec2(1, 1), Vec2(0.5f, 0.5f), Vec2(0, 0),
                                              Vec2(0, 0));
    return n;
}

}  // namespace content::play
