#pragma once
// The read-only game data shipped as the text resource "game_data": level records in
// level order and the advertising settings (kept, not acted on).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

struct LevelData {
    int32_t id = 0;
    int32_t showAd = 0;  // a flag
    bool operator==(const LevelData&) const = default;
};

struct AdsConfig {
    int32_t masterSwitch = 0;
    std::vector<int32_t> retryAdSeq;
    int32_t retryAdPeriod = 0;
    int32_t noNextLevelAdsDays = 0;
    int32_t nextLevelSafeDuration = 0;
};

class GameData {
public:
    std::vector<LevelData> levels;  // index 0 = level 1
    AdsConfig adsConfig;
    std::map<int32_t, LevelData> levelDict;  // by id, filled by Init; not stored
    int32_t maxRetryAdSeqId = 0;

    // Fills levelDict (a later record with the same id wins) and maxRetryAdSeqId.
    void Init();
    // The record at position curLevel - 1; an empty record beyond the table. A level below
    // 1 (only a damaged store gives one) reads as level 1.
    LevelData GetLevelData(int curLevel) const;
    LevelData FakeLevelData(int curLevel) const;

    // Parses a "game_data" document; false (and `out` untouched) when it is not one.
    static bool FromJson(const std::string& text, GameData& out, std::string* error = nullptr);
};

}  // namespace game
