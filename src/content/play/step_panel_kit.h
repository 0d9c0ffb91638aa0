#pragma once
// Building blocks of the paint and diamond panels, in the HUD's look: cards with soft
// shadows, the progress track, labels, pill buttons, pop-up tips.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/ui/sprite.h"

namespace platform::ui {
class Image;
class Text;
class Button;
}  // namespace platform::ui

namespace content::play::kit {

// A UI node anchored at `anchor` with a centred pivot.
platform::Node* Place(const char* name, platform::Node* parent, platform::Vec2 anchor,
                      platform::Vec2 size, platform::Vec2 pos);
// A white rounded card with a soft shadow; returns the card's face.
platform::Node* Card(const char* name, platform::Node* parent, platform::Vec2 anchor,
                     platform::Vec2 size, platform::Vec2 pos, float alpha = 0.96f);
platform::ui::Image* Picture(const char* name, platform::Node* parent, platform::Vec2 size,
                             platform::Vec2 pos, platform::ui::SpritePtr sprite,
                             platform::Color color = platform::Color::White());
platform::ui::Text* Label(const char* name, platform::Node* parent, platform::Vec2 anchor,
                          platform::Vec2 size, platform::Vec2 pos, const std::string& text,
                          float fontSize, platform::Color color);
// A rounded track with a fill growing from the left; returns the fill (fill amount 0).
platform::ui::Image* ProgressTrack(platform::Node* parent, platform::Vec2 size, platform::Vec2 pos,
                                   platform::Color fill);
// A rounded pill button with a label and an optional icon on its left; the node returned
// is the button's (the one to scale or hide).
platform::Node* Pill(const char* name, platform::Node* parent, platform::Vec2 anchor,
                     platform::Vec2 size, platform::Vec2 pos, platform::Color face,
                     const std::string& label, std::function<void()> onClick,
                     platform::ui::SpritePtr icon = nullptr);
// A big cheer that pops up in the upper middle of the screen (hidden).
platform::Node* Tip(platform::Node* parent, const std::string& text, platform::Color color);
// A gentle breathing pulse, for a control that waits for the player.
void Pulse(platform::Node* node, float amount = 1.06f);

}  // namespace content::play::kit
