#pragma once
// A colour that colour counters sort texels by. Counters notice a changed colour on their
// next read and recount.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::paint {

class ReferenceColor : public Component {
public:
    Color color = Color::White();
    void SetColor(Color c) { color = c; }
};

}  // namespace platform::paint
