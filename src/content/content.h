#pragma once
// Registers every scene, template, text and data asset the game ships.
namespace content {
void RegisterAll();
// The scene the app opens when --scene is not given.
const char* FirstSceneName();
}
