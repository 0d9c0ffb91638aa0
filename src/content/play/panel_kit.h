#pragma once
// Layout helpers of the step panels, in the HUD's look: soft-shadowed rounded cards,
// labels, pill buttons and pop-up tips. Sizes and positions are reference units
// (1080 x 1920); `anchor` is a point of the parent's rectangle, and the node's centre sits
// `pos` away from it.
#include <functional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace platform::ui {
class Image;
class Button;
}  // namespace platform::ui

namespace content::play::panel {

// A rounded card with a soft plum shadow: a node of the card's size holding the shadow and
// the face; children added to it draw over the face.
platform::Node* Card(const char* name, platform::Node* parent, platform::Vec2 anchor,
                     platform::Vec2 size, platform::Vec2 pos, float radius, platform::Color face);
platform::ui::Text* Label(const char* name, platform::Node* parent, platform::Vec2 anchor,
                          platform::Vec2 size, platform::Vec2 pos, const std::string& text,
                          float fontSize, platform::Color color,
                          platform::ui::TextAnchor align = platform::ui::TextAnchor::MiddleCenter);
platform::ui::Image* Picture(const char* name, platform::Node* parent, platform::Vec2 anchor,
                             platform::Vec2 size, platform::Vec2 pos,
                             platform::ui::SpritePtr sprite,
                             platform::Color color = platform::Color::White());
// A pill with a label, shadowed, clickable as a whole; returns the group node.
platform::Node* Pill(const char* name, platform::Node* parent, platform::Vec2 anchor,
                     platform::Vec2 size, platform::Vec2 pos, platform::Color face,
                     const std::string& text, std::function<void()> onClick);
// A praise tip: a pink pill with a big white word and two sparkles, hidden.
platform::Node* Tip(const char* name, platform::Node* parent, platform::Vec2 anchor,
                    platform::Vec2 pos, const std::string& text);

}  // namespace content::play::panel
