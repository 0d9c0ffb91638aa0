/*
 * Registers for the level start in Awake, recolours the node's material on each one and
 * unregisters in OnDestroy.
 */
#include "workshop/background_color.h"

#include "platform/core/node.h"
#include "platform/render/renderer.h"
#include "workshop/level_manager.h"

namespace game {

void BackgroundColor::Awake() {
    // The callback keeps a Ref instead of this, so a call after the component has gone does
    // nothing.
    platform::Ref<BackgroundColor> self(this);
    listener = GUIEventCallback([self](const std::any& param) {
        if (BackgroundColor* b = self.Get()) b->ChangeColor(param);
    });
    GUIEventDispatcher::Instance().RegisterEvent(GUIEventID::StartLevel, listener);
}

void BackgroundColor::OnDestroy() {
    GUIEventDispatcher::Instance().RemoveEvent(GUIEventID::StartLevel, listener);
}

void BackgroundColor::ChangeColor(const std::any&) {
    const int count = static_cast<int>(colorCache.size());
    auto* renderer = GetNode()->GetComponent<platform::Renderer>();
    if (count == 0 || !renderer) return;
    const int level = LevelManager::Instance()->playerData.levelIndex;
    // The second remainder keeps the index non-negative: with 4 colours, level 5 gives 0 and level
    // 0 gives 3.
    const int entry = ((level - 1) % count + count) % count;
    if (platform::MaterialPtr material = renderer->GetMaterial())
        material->SetColor("_Color", colorCache[static_cast<size_t>(entry)]);
}

}  // namespace game
