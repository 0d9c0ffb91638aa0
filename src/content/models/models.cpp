#include "content/models/models.h"

#include "content/characters/characters.h"

namespace content {

void RegisterModels() {
    RegisterDemoModels();
    characters::RegisterCharacters();
}

}  // namespace content
