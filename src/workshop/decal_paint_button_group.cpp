/*
 * Builds one record per decal button and turns a choice into the painter's brush. AddButton stores
 * a table entry's texture, Choose looks it up by index, and SetDecal hands it to the painter of
 * the decal state if that is the current state.
 */
#include "workshop/decal_paint_button_group.h"

#include "platform/ui/image.h"
#include "workshop/decal_painting_state.h"
#include "workshop/painter.h"
#include "workshop/play_system.h"

namespace game {

void DecalPaintButtonGroup::AddButton(int i, platform::ui::Image* layout,
                                      platform::ui::Image* icon) {
    const DecalInfo* info = decalTable->GetDecalInfo(i);
    if (icon && info->texture) {
        auto sprite = std::make_shared<platform::ui::Sprite>();
        sprite->texture = info->texture;
        icon->sprite = sprite;
    }
    // Recorded even without an icon, since LayoutImage and Choose index this list by button
    // number.
    decalButtonDatas.push_back({layout, info->texture});
}

platform::ui::Image* DecalPaintButtonGroup::LayoutImage(int i) const {
    return decalButtonDatas[static_cast<size_t>(i)].layoutImage.Get();
}

void DecalPaintButtonGroup::Choose(int idx) {
    SetDecal(decalButtonDatas[static_cast<size_t>(idx)].texture);
}

void DecalPaintButtonGroup::SetDecal(platform::TexturePtr texture) {
    if (auto* state = dynamic_cast<DecalPaintingState*>(PlaySystem::Instance()->GetState()))
        if (Painter* painter = state->painter.Get()) painter->brushTexture = std::move(texture);
}

}  // namespace game
