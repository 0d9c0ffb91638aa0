/*
 * Parses the game data JSON into level records and ad settings, and looks levels up by position.
 * FromJson fills a record of its own through ReadLevel, ReadAds and Read, turns what they throw
 * into false and a message, and hands the record over only once the whole document is read. Init
 * is a separate step after parsing that derives the id index and the highest retry entry.
 */
#include "data/game_data.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/json_number.h"
#include "platform/core/log.h"

namespace game {
namespace {

using json = nlohmann::json;

// Missing members keep their defaults; a member of the wrong type makes the document
// invalid; a number out of its field's range is logged and read as absent.
void Read(const json& j, const char* key, int32_t& out, const std::string& where) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    // ReadInt32 writes out only on Ok, so an out-of-range number leaves the default in place. A
    // member that is present but null is not absent: it counts as a non-integer and throws.
    switch (ReadInt32(v, out)) {
        case JsonInt::Ok:
            return;
        case JsonInt::OutOfRange:
            platform::Log("GameData: " + where + "\"" + key + "\" " + v.dump() +
                          " is out of range; read as absent");
            return;
        case JsonInt::NotAnInteger:
            throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    }
}

LevelData ReadLevel(const json& j, size_t index) {
    if (!j.is_object()) throw std::runtime_error("a level record is not an object");
    LevelData d;
    // Counted from 1 for the log, so index 0 is "level record 1".
    std::string where = "level record " + std::to_string(index + 1) + ": ";
    Read(j, "id", d.id, where);
    Read(j, "showAd", d.showAd, where);
    return d;
}

AdsConfig ReadAds(const json& j) {
    if (!j.is_object()) throw std::runtime_error("\"adsConfig\" is not an object");
    AdsConfig a;
    const std::string where = "adsConfig: ";
    Read(j, "masterSwitch", a.masterSwitch, where);
    Read(j, "retryAdPeriod", a.retryAdPeriod, where);
    Read(j, "noNextLevelAdsDays", a.noNextLevelAdsDays, where);
    Read(j, "nextLevelSafeDuration", a.nextLevelSafeDuration, where);
    if (j.contains("retryAdSeq")) {
        const json& seq = j.at("retryAdSeq");
        if (!seq.is_array()) throw std::runtime_error("\"retryAdSeq\" is not an array");
        // A dropped entry closes the gap: 3, 5000000000, 7 is read as 3, 7.
        for (auto& e : seq) {
            int32_t n = 0;
            switch (ReadInt32(e, n)) {
                case JsonInt::Ok:
                    a.retryAdSeq.push_back(n);
                    break;
                case JsonInt::OutOfRange:
                    platform::Log("GameData: adsConfig: \"retryAdSeq\" entry " + e.dump() +
                                  " is out of range; left out");
                    break;
                case JsonInt::NotAnInteger:
                    throw std::runtime_error("\"retryAdSeq\" holds a non-integer");
            }
        }
    }
    return a;
}

}  // namespace

void GameData::Init() {
    for (auto& record : levels) levelDict[record.id] = record;
    // Only ever raises the parsed value: entries 2, 5, 3 turn a 4 into 5 but leave a 9.
    for (int32_t seq : adsConfig.retryAdSeq)
        if (seq > maxRetryAdSeqId) maxRetryAdSeqId = seq;
}

LevelData GameData::GetLevelData(int curLevel) const {
    if (curLevel < 1) curLevel = 1;  // only a damaged store gives this; the caller logs it
    // Also catches an empty table, where even level 1 has no record to index.
    if (curLevel > static_cast<int>(levels.size())) return FakeLevelData(curLevel);
    return levels[curLevel - 1];
}

LevelData GameData::FakeLevelData(int) const {
    return LevelData{};
}

bool GameData::FromJson(const std::string& text, GameData& out, std::string* error) {
    // With exceptions switched off, malformed text comes back as a discarded value, tested next.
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
            for (size_t i = 0; i < levels.size(); ++i) gd.levels.push_back(ReadLevel(levels[i], i));
        }
        if (j.contains("adsConfig")) gd.adsConfig = ReadAds(j.at("adsConfig"));
        Read(j, "maxRetryAdSeqId", gd.maxRetryAdSeqId, "");
        out = std::move(gd);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace game
