#pragma once
// Every model the game shows, built with the modelling kit and registered in the model
// library by family. A family adds itself with one line in RegisterModels.
namespace content {

void RegisterModels();

// The families (one file each under content/models/).
void RegisterDemoModels();

}  // namespace content
