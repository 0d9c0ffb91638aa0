#pragma once
// The completion tip pop the step panels share: the tip is set to scale 0 and shown,
// scaled to 1.2 over 0.5 s, to 1 over 0.5 s, then after 0.3 s to 0 over 0.5 s and
// hidden; `done` runs after that (it does not run if the tip is destroyed first). The
// tweens belong to the tip, so the pop runs on while its panel is hidden.
#include <functional>

namespace platform {
class Node;
}

namespace game {

constexpr float kTipPopSeconds = 1.8f;

void PopTip(platform::Node* tip, std::function<void()> done = nullptr);

}  // namespace game
