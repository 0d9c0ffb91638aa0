/*
 * Finds or creates the scene's single manager and loads the player's record together with the
 * matching pattern. Load runs on the first call and then only when forced or when needToReload is
 * set again.
 */
#include "workshop/level_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/paths.h"
#include "platform/resources/resources.h"
#include "workshop/pattern_shape.h"

namespace game {

LevelManager* LevelManager::Instance() {
    if (LevelManager* live = instance.Get()) return live;
    for (const auto& root : platform::Engine::Get().SceneRoots()) {
        if (auto* found = root->GetComponentInChildren<LevelManager>()) {
            instance = found;
            return found;
        }
    }
    platform::BuildScope scope;
    auto* created = platform::Node::Create("LevelManager")->AddComponent<LevelManager>();
    instance = created;  // before its creation hook runs, so that hook keeps it
    return created;
}

void LevelManager::Awake() {
    // A second manager removes its whole node; the one already registered, including one just made
    // by Instance, stays.
    if (LevelManager* live = instance.Get(); live && live != this) {
        platform::Destroy(GetNode());
        return;
    }
    instance = this;
}

std::string LevelManager::PersistentDataPath() {
    return (platform::DataDir() / "files").string();
}

std::string LevelManager::ProgressFilePath(const std::string& persistentDataPath) {
    return persistentDataPath + "player_data.txt";
}

void LevelManager::Load(bool forceLoading) {
    if (!needToReload && !forceLoading) return;
    needToReload = false;
    // The path must be set before playerData.Load, and the record starts from defaults so that no
    // earlier values linger.
    PlayerData::SetFilePath(ProgressFilePath(PersistentDataPath()));
    playerData = PlayerData{};
    playerData.Load();
    // Only the record in memory wraps; the file keeps its value until the next save.
    if (playerData.levelIndex > maxLevelIndex || playerData.levelIndex < 1)
        playerData.levelIndex = 1;
    const std::string path = "Patterns/" + std::to_string(playerData.levelIndex);
    PatternShape::SetCurrent(platform::Resources::LoadData<PatternShape>(path));
}

}  // namespace game
