/*
 * AddButton turns a table entry into an icon and a record, and Choose later takes the prefab from
 * that record to hand it to the running turning state. Records are found by position, so buttons
 * must be added in index order from 0.
 */
#include "workshop/chisel_button_group.h"

#include "platform/ui/image.h"
#include "workshop/play_system.h"
#include "workshop/turning_state.h"

namespace game {

void ChiselButtonGroup::AddButton(int i, platform::ui::Image* layout, platform::ui::Image* icon) {
    // i must lie within TableCount(), since the lookup gives null outside the table and info is
    // used unchecked.
    const ChiselInfo* info = chiselTabel->GetChiselInfoAtIndex(i);
    if (icon && info->buttonTexture) {
        auto sprite = std::make_shared<platform::ui::Sprite>();
        sprite->texture = info->buttonTexture;  // the whole texture
        icon->sprite = sprite;
    }
    chiselButtonDatas.push_back({layout, info->prefab});
}

platform::ui::Image* ChiselButtonGroup::LayoutImage(int i) const {
    return chiselButtonDatas[static_cast<size_t>(i)].layoutImage.Get();
}

void ChiselButtonGroup::Choose(int idx) {
    SetChisel(chiselButtonDatas[static_cast<size_t>(idx)].chiselPrefab);
}

void ChiselButtonGroup::SetChisel(const platform::Template& chiselPrefab) {
    if (auto* turning = dynamic_cast<TurningState*>(PlaySystem::Instance()->GetState()))
        turning->ReplaceChisel(chiselPrefab);
}

}  // namespace game
