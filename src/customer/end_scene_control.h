#pragma once
// The end show: swaps the working set for the end stage, shows the customer's end figure
// with the order's shoe, glides the camera in and tells the order flow to open the result.
// Minimal for now: the end figures are plain nodes (their poses and the painted material
// on the shown shoe come with the figure's own work).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"

namespace game {

class EndSceneControl : public platform::Component {
public:
    platform::Ref<platform::Node> scene1;              // scene: the working set
    platform::Ref<platform::Node> scene2;              // scene: the end stage
    std::vector<platform::Ref<platform::Node>> roles;  // scene: one figure per customer id
    platform::Ref<platform::Node> currentRole;
    int ShowID = 1;
    platform::MaterialPtr showMaterial;  // the painted material passed on for the figure

    void SetRoles(int roleId, int showId);
    void Show();
    void SetShowMaterial(platform::MaterialPtr material);
    platform::Routine ShowEndAnimation();
    void EndShow();
};

}  // namespace game
