#pragma once
// The workshop mode's scene "ShopScene": the lathe workshop with its state machine, HUD
// and level file.
namespace content::shop {

// The scene builder registered under "ShopScene".
void BuildShop();
// Registers the scene and its patterns ("Patterns/1" .. "Patterns/10").
void RegisterShopScene();

}  // namespace content::shop
