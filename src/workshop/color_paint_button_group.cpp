/*
 * Builds one record per colour button and, on a choice, copies the record's colour to the painter
 * of the running colour state. Choose indexes the records by position, so they must be added in
 * table order.
 */
#include "workshop/color_paint_button_group.h"

#include "platform/ui/image.h"
#include "workshop/color_painting_state.h"
#include "workshop/painter.h"
#include "workshop/play_system.h"

namespace game {

void ColorPaintButtonGroup::AddButton(int i, platform::ui::Image* layout,
                                      platform::ui::Image* icon) {
    const ColorInfo* info = colorTable->GetColorInfo(i);
    if (icon) icon->color = info->color;
    colorButtonDatas.push_back({layout, info->color});
}

platform::ui::Image* ColorPaintButtonGroup::LayoutImage(int i) const {
    return colorButtonDatas[static_cast<size_t>(i)].layoutImage.Get();
}

void ColorPaintButtonGroup::Choose(int idx) {
    SetColor(colorButtonDatas[static_cast<size_t>(idx)].color);
}

void ColorPaintButtonGroup::SetColor(platform::Color color) {
    // The cast gives null in any other state, and the painter is checked separately because the
    // state holds it only by Ref.
    if (auto* state = dynamic_cast<ColorPaintingState*>(PlaySystem::Instance()->GetState()))
        if (Painter* painter = state->painter.Get()) painter->color = color;
}

}  // namespace game
