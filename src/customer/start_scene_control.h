#pragma once
// The shop entrance set showing the order's wished shoe: picks which of the display models
// is on show.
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
