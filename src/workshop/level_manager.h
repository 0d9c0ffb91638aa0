#pragma once
// The workshop's level and money: reads the progress file at every level start and loads
// the level's pattern ("Patterns/<level>") into PatternShape::Current. One per scene,
// reached through Instance().
#include <string>

#include "platform/core/component.h"
#include "workshop/player_data.h"

namespace game {

class LevelManager : public platform::Component {
public:
    int maxLevelIndex = 10;  // beyond it (or below 1) play starts again at level 1
    PlayerData playerData;
    bool needToReload = true;

    static inline platform::Ref<LevelManager> instance;
    // The live instance, else one in the loaded scene, else a new node "LevelManager".
    static LevelManager* Instance();

    // Reads the file (when forced, or on the first unforced call) and the level's pattern.
    void Load(bool forceLoading);
    const PlayerData& PlayerDataRecord() const { return playerData; }
    bool NeedToReload() const { return needToReload; }
    void SetNeedToReload(bool value) { needToReload = value; }

    // The persistent data path: "files" in the data directory.
    static std::string PersistentDataPath();
    // The progress file of a persistent data path: the name appended without a separator,
    // so it lies beside that folder (".../files" gives ".../filesplayer_data.txt").
    static std::string ProgressFilePath(const std::string& persistentDataPath);

    void Awake() override;
};

}  // namespace game
