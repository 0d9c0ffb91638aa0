#include "content/models/models.h"

namespace content {

void RegisterModels() {
    RegisterDemoModels();
}

}  // namespace content
