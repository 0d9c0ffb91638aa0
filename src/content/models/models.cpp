#include "content/models/models.h"

#include "content/characters/characters.h"

namespace content {

void RegisterModels() {
    // The worker builds in this order: the customer who walks in at start-up comes first.
    characters::RegisterCharacters();
    RegisterDemoModels();
}

}  // namespace content
