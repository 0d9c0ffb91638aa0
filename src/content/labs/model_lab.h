#pragma once
// "ModelLab": every model of the model library turning on a stand, one at a time. Left /
// right arrows (or space) and the on-screen arrows step through them; "ModelLab:<name>"
// opens on one model (for screenshots). Families register their models in
// content/models/models.cpp; the lab lists whatever the library holds.
#include <functional>
#include <string>

namespace platform {
class Node;
}

namespace content {

void RegisterModelLab();

// Something to add to a model's instance in the lab (a deformer that plays, a prop):
// called with the instance's root node each time the model is shown.
void SetModelLabShowcase(const std::string& model,
                         std::function<void(platform::Node* root)> decorate);

}  // namespace content
