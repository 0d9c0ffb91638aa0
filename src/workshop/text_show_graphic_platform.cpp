/*
 * Writes the graphics device name once, at Start, into its node's Text component, if it has one.
 */
#include "workshop/text_show_graphic_platform.h"

#include "platform/core/node.h"
#include "platform/render/graphics_device_info.h"
#include "platform/ui/text.h"

namespace game {

void TextShowGraphicPlatform::Start() {
    if (auto* label = GetNode()->GetComponent<platform::ui::Text>())
        label->text = platform::GraphicsDeviceName();
}

}  // namespace game
