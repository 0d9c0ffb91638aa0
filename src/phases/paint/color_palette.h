#pragma once
// The scene's paint colours. Colour id n is colors[n - 1]; the painting step also takes
// its per-model target colours from here.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

enum class ColorType { None = 0, Blue = 1, Red = 2, Yellow = 3 };

class ColorPalette : public platform::Component {
public:
    // The first palette created; later ones leave it alone.
    static inline platform::Ref<ColorPalette> instance;
    std::vector<platform::Color> colors;  // scene

    void Awake() override;
};

}  // namespace game
