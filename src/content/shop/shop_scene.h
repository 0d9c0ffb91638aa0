#pragma once
// The workshop mode's scene "ShopScene".
namespace content::shop {

// The scene builder registered under "ShopScene".
void BuildShop();

}  // namespace content::shop
