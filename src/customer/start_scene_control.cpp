/*
 * Hides every display model, then shows the one at currentShoe - 1; an id without a model leaves
 * them hidden and logs a line.
 */
#include "customer/start_scene_control.h"

#include <string>

#include "platform/core/log.h"

namespace game {

void StartSceneControl::SetTargetShow(int currentShoe) {
    for (auto& s : targetShoes)
        if (s) s->SetActive(false);
    if (currentShoe >= 1 && currentShoe <= static_cast<int>(targetShoes.size()) &&
        targetShoes[currentShoe - 1])
        targetShoes[currentShoe - 1]->SetActive(true);
    else
        platform::Log("StartSceneControl: no display for shoe " + std::to_string(currentShoe));
}

}  // namespace game
