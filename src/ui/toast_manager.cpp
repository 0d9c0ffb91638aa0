#include "ui/toast_manager.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "ui/toast.h"

namespace game {

void ToastManager::Prepare() {
    // References die with their scene, so the first toast after a load looks them up again.
    if (canvas && curToast) return;
    canvas = platform::FindNode("Canvas");
    theToast = canvas ? canvas->FindChild("Toast") : nullptr;
    curToast = theToast ? theToast->GetComponent<Toast>() : nullptr;
}

void ToastManager::Show(const std::string& text, float duration) {
    Prepare();
    if (!curToast) {
        platform::Log("ToastManager: no \"Canvas\"/\"Toast\" in the scene, toast dropped: " + text);
        return;
    }
    theToast->SetAsLastSibling();
    curToast->ShowToast(text, duration);
}

}  // namespace game
