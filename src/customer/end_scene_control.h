#pragma once
// The end show: swaps the working set for the end stage, shows the customer's end figure
// in the order's shoe with the player's paint on it, glides the camera in, has her strike
// three poses, takes the result screen's photo of her and tells the order flow to open the
// result.
#include <vector>

#include "customer/role_show.h"
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"
#include "platform/ui/image.h"

namespace game {

class EndSceneControl : public platform::Component {
public:
    // The camera's vertical field of view on the close view of her shoes that opens the
    // show (the order flow narrows it on the way there), and on the whole figure, to which
    // the end animation's glide widens it back.
    static constexpr float kCloseFieldOfView = 40;
    static constexpr float kWholeFieldOfView = 60;

    platform::Ref<platform::Node> scene1;        // scene: the working set
    platform::Ref<platform::Node> scene2;        // scene: the end stage
    std::vector<platform::Ref<RoleShow>> roles;  // scene: one figure per customer id
    platform::Ref<RoleShow> currentRole;
    int ShowID = 1;
    // scene: the result screen's picture, which gets the photo of her end pose.
    platform::Ref<platform::ui::Image> photo;

    void SetRoles(int roleId, int showId);
    void Show();
    void SetShowMaterial(platform::MaterialPtr material);
    // The stones the player set (one kind per hole of the heel) go into the worn shoes.
    void SetShowDiamonds(std::vector<int> kinds);
    platform::Routine ShowEndAnimation();
    void EndShow();
    // A square photo of her from the main camera's place, into `photo`; taken 0.7 s after
    // ShowResult, just before the result screen opens.
    // False (the picture keeps what it shows) where nothing is drawn, as headless.
    bool TakePhoto();
};

}  // namespace game
