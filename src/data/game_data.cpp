#include "data/game_data.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

using json = nlohmann::json;

// Missing members keep their defaults; a member of the wrong type makes the document invalid.
void Read(const json& j, const char* key, int32_t& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_number_integer())
        throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    out = v.get<int32_t>();
}

LevelData ReadLevel(const json& j) {
    if (!j.is_object()) throw std::runtime_error("a level record is not an object");
    LevelData d;
    Read(j, "id", d.id);
    Read(j, "showAd", d.showAd);
    return d;
}

AdsConfig ReadAds(const json& j) {
    if (!j.is_object()) throw std::runtime_error("\"adsConfig\" is not an object");
    AdsConfig a;
    Read(j, "masterSwitch", a.masterSwitch);
    Read(j, "retryAdPeriod", a.retryAdPeriod);
    Read(j, "noNextLevelAdsDays", a.noNextLevelAdsDays);
    Read(j, "nextLevelSafeDuration", a.nextLevelSafeDuration);
    if (j.contains("retryAdSeq")) {
        const json& seq = j.at("retryAdSeq");
        if (!seq.is_array()) throw std::runtime_error("\"retryAdSeq\" is not an array");
        for (auto& e : seq) {
            if (!e.is_number_integer())
                throw std::runtime_error("\"retryAdSeq\" holds a non-integer");
            a.retryAdSeq.push_back(e.get<int32_t>());
        }
    }
    return a;
}

}  // namespace

void GameData::Init() {
    for (auto& record : levels) levelDict[record.id] = record;
    for (int32_t seq : adsConfig.retryAdSeq)
        if (seq > maxRetryAdSeqId) maxRetryAdSeqId = seq;
}

LevelData GameData::GetLevelData(int curLevel) const {
    if (curLevel < 1) curLevel = 1;  // only a damaged store gives this; the caller logs it
    if (curLevel > static_cast<int>(levels.size())) return FakeLevelData(curLevel);
    return levels[curLevel - 1];
}

LevelData GameData::FakeLevelData(int) const {
    return LevelData{};
}

bool GameData::FromJson(const std::string& text, GameData& out, std::string* error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    try {
        GameData gd;
        if (j.contains("levels")) {
            const json& levels = j.at("levels");
            if (!levels.is_array()) throw std::runtime_error("\"levels\" is not an array");
            for (auto& l : levels) gd.levels.push_back(ReadLevel(l));
        }
        if (j.contains("adsConfig")) gd.adsConfig = ReadAds(j.at("adsConfig"));
        Read(j, "maxRetryAdSeqId", gd.maxRetryAdSeqId);
        out = std::move(gd);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace game
