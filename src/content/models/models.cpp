#include "content/models/models.h"

#include "content/characters/characters.h"
#include "content/models/foot_models.h"
#include "content/models/shoe_models.h"
#include "content/models/tool_models.h"

namespace content {

// In the order the worker builds them: what the play scene's first view shows first, so it
// is ready before the scene asks for it; then what later steps and the workshop show; the
// lab's demo family last.
void RegisterModels() {
    RegisterShopModels();
    // The customer who walks in at start-up.
    characters::RegisterCharacters();
    models::RegisterDisplayModels();
    models::RegisterShoeModels();
    models::RegisterFootModels();
    RegisterLatheModels();
    models::RegisterToolModels();
    models::RegisterGemModels();
    RegisterStageModels();
    RegisterChiselModels();
    RegisterWorkshopModels();
    RegisterDemoModels();
}

}  // namespace content
