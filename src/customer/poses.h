#pragma once
// A posing figure of the end stage: sets its animator's int "pose" on the first frame, a
// random one of 1..11 unless the scene chose one of 1..12.
#include "platform/core/component.h"

namespace game {

// NOLINTNEXTLINE(readability-identifier-naming): the authors' name
class poses : public platform::Component {
public:
    int pose = 0;  // scene; 0, negative or above 12: drawn at random

    void Start() override;
};

}  // namespace game
