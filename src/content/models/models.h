#pragma once
// Every model the game shows, built with the modelling kit and registered in the model
// library by family. A family adds itself with one line in RegisterModels.
namespace content {

void RegisterModels();

// The families (one file each under content/models/).
void RegisterShopModels();      // the boutique around the play scene
void RegisterStageModels();     // the end show's stage and backdrop
void RegisterLatheModels();     // the lathe set, its stands and the wood blank
void RegisterChiselModels();    // the chisels, from the outlines they cut with
void RegisterWorkshopModels();  // the lathe workshop's room
void RegisterDemoModels();

}  // namespace content
