#pragma once
// The start-up scene (first scene of the app), the play scene "PlayScene" and the shop
// scene "ShopScene".
namespace content {

void RegisterPlayScenes();
// Name of the start-up scene, which the app opens first.
const char* FirstSceneName();

namespace play {
constexpr const char* kStartupScene = "Startup";
}

}  // namespace content
