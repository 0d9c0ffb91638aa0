#pragma once
// Short messages over the interface. Any code calls ToastManager::Show; the manager finds
// the scene's "Canvas"/"Toast" node (again after every scene load) and plays its Toast.
#include <string>

#include "platform/core/object.h"

namespace platform {
class Node;
}

namespace game {

class Toast;

class ToastManager {
public:
    // Shows text for duration seconds between a fade in and a fade out.
    static void Show(const std::string& text, float duration);
    // Locates the toast objects unless the ones found before are still alive.
    static void Prepare();

    static inline platform::Ref<platform::Node> canvas;
    static inline platform::Ref<platform::Node> theToast;
    static inline platform::Ref<Toast> curToast;
};

}  // namespace game
