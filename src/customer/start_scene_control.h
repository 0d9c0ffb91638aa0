#pragma once
// The shop entrance set showing the order's wished shoe. Minimal for now: picks which of
// the display models is shown.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"

namespace game {

class StartSceneControl : public platform::Component {
public:
    std::vector<platform::Ref<platform::Node>> targetShoes;  // scene, one per shoe id

    void SetTargetShow(int currentShoe);
};

}  // namespace game
