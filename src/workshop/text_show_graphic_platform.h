#pragma once
// A diagnostic label: shows the name of the graphics API in use.
#include "platform/core/component.h"

namespace game {

class TextShowGraphicPlatform : public platform::Component {
public:
    void Start() override;
};

}  // namespace game
