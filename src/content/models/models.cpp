#include "content/models/models.h"

namespace content {

// In the order the worker builds them: the play scene's first, so they are ready before
// the scene asks for them; the lab's demo family last.
void RegisterModels() {
    RegisterShopModels();
    RegisterLatheModels();
    RegisterStageModels();
    RegisterWorkshopModels();
    RegisterDemoModels();
}

}  // namespace content
