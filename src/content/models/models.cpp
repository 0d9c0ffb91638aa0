#include "content/models/models.h"

#include "content/models/foot_models.h"
#include "content/models/shoe_models.h"
#include "content/models/tool_models.h"

namespace content {

void RegisterModels() {
    // In the order the play scene first shows them, which is the order the start-up worker
    // builds them in: the wished shoe on its pedestal, the foot and tape, then the tools.
    models::RegisterDisplayModels();
    models::RegisterShoeModels();
    models::RegisterFootModels();
    models::RegisterToolModels();
    models::RegisterGemModels();
    RegisterDemoModels();
}

}  // namespace content
