#pragma once
// The people of the game: two customers on one rig, their clips and animators, and the
// end figures who wear the shoe. What each piece provides:
//  - models in the library (family "Characters"), built on its worker: "Customer1",
//    "Customer2" (in her own pumps), "EndFigure1", "EndFigure2" (the same women barefoot)
//    and, registered only when a show asks for one, the shoe model an end figure wears,
//    "EndFigure<c>/Shoe<id>" (WornShoeModel);
//  - CreateCustomer / CreateEndFigure / CreatePosingFigure: a figure with its Animator
//    running the right controller (clips.h), ready for the customer's components; the
//    same as templates "Characters/Customer<n>", "Characters/EndFigure<n>",
//    "Characters/Posing<n>";
//  - the rig's bones (rig.h): "Hips", "Spine", "Chest", "Breath", "Neck", "Head",
//    "Eye.L/R", "UpperArm.L/R", "LowerArm.L/R", "Hand.L/R", "UpperLeg.L/R",
//    "LowerLeg.L/R", "Foot.L/R" (L is her left, -x); a Skeleton on the root lists them.
// A figure faces +z (she walks forward along +z); turn her (0, 180, 0) to face a camera
// that looks along +z. Metres, feet on y = 0.
#include <functional>
#include <string>
#include <vector>

#include "content/characters/clips.h"
#include "platform/model/model_library.h"

namespace platform {
class Node;
class SkinnedMeshRenderer;
namespace anim {
class Animator;
}
}  // namespace platform

namespace content::characters {

void RegisterCharacters();
// Scenes to look at them closely ("CharacterLook:<model>:<view>") and the picture sheet
// ("CharacterSheet").
void RegisterCharacterLab();

// The figures below never make the first frame wait for a model: the rig and the Animator
// stand at once, the skin joins when the model library has it (at once when it is built;
// from a shown figure's second frame on it is waited for, or built where no worker is).
//
// The shop's customer 1 or 2, running ShopController: her Animator takes the triggers
// "Turn", "SitDown" and "Idle".
platform::Node* CreateCustomer(int customer, platform::Node* parent = nullptr);

// An end figure and what its show needs, per shoe id 1..3 in id order: the skinned
// renderer of each worn shoe model (both feet; the painted material goes to slot 1 of
// model 2 and slot 0 of the others, see PaintedSlot) and the diamond nodes of her right
// and left shoe. Her Animator runs ShowController (triggers "Pose1".."Pose5"). Shoe 1
// (with its diamonds) starts shown, the others hidden, until the show picks one. The
// lists stand from the start; the meshes join when the model is built (see Create*). A
// worn shoe is built only once it is asked for: prepareShoe(id) when the show picks it
// (the model builds on the worker meanwhile), or when it first shows.
struct EndFigure {
    platform::Node* root = nullptr;
    platform::anim::Animator* animator = nullptr;
    std::vector<platform::SkinnedMeshRenderer*> shoeList;
    std::vector<platform::Node*> shoeDiamondR;
    std::vector<platform::Node*> shoeDiamondL;
    std::function<void(int shoeId)> prepareShoe;
};
EndFigure CreateEndFigure(int customer, platform::Node* parent = nullptr);

// A figure of the end stage that strikes one of twelve poses, picked by the int "pose"
// of her Animator (PosesController); pose 12 sits on a seat kSeatHeight high.
platform::Node* CreatePosingFigure(int customer, platform::Node* parent = nullptr);

// Puts the rig's Skeleton (bones in the meshes' order) and an Animator running
// `controller` on an instance of one of the models, posed at once so the first frame
// already shows the clip.
platform::anim::Animator* AddAnimator(
    platform::Node* root, std::shared_ptr<const platform::anim::AnimatorController> controller);

// The slot of a worn shoe's painted material: 1 for model 2, 0 for the others.
int PaintedSlot(int shoeId);

// The coarser levels of the figures' dense parts (body, hair, face, shoes; metres of error,
// finest first), drawn when she stands small enough on screen (MeshLod).
extern const std::vector<float> kFigureLevels;
extern const std::vector<float> kFaceLevels;
extern const std::vector<float> kWornShoeLevels;

// The library name of shoe model shoeId as end figure `customer` wears it, and the
// request to build it: registered on first ask and built on the library's worker where
// it has one (otherwise when first shown). Main thread.
std::string WornShoeModel(int customer, int shoeId);
void PrepareWornShoe(int customer, int shoeId);

// Worker-thread safe builders of the models above.
platform::model::Model BuildCustomerModel(int customer);
platform::model::Model BuildEndFigureModel(int customer);
platform::model::Model BuildWornShoeModel(int customer, int shoeId);

}  // namespace content::characters
