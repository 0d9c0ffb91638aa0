/*
 * Registers an empty scene directly with the engine and then runs each content module's own
 * registration function in a fixed sequence, so a module adds its scenes or assets by having one
 * call in RegisterAll.
 */
#include "content/content.h"

#include "content/characters/characters.h"

#include "content/labs/lathe_lab.h"
#include "content/labs/model_lab.h"
#include "content/labs/render_lab.h"
#include "content/labs/ui_lab.h"
#include "content/hud/screens_lab.h"
#include "content/models/models.h"
#include "content/play/play_scenes.h"
#include "platform/core/engine.h"

namespace content {

// Each content module adds its registration call here.
void RegisterAll() {
    platform::Engine::Get().RegisterScene("Empty", [] {});
    RegisterModels();
    RegisterPlayScenes();
    RegisterScreensLab();
    RegisterRenderLab();
    RegisterLatheLab();
    RegisterUILab();
    RegisterModelLab();
    characters::RegisterCharacterLab();
}

}  // namespace content
