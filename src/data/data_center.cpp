#include "data/data_center.h"

#include <algorithm>
#include <limits>

#include "data/data_manager.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"

namespace game {
namespace {
constexpr const char* kDataCenterKey = "data_center";
constexpr const char* kGameDataName = "game_data";
constexpr const char* kMoneyKey = "Money";

// Keeps an unreadable stored value under a key of its own, never overwriting an earlier one.
void KeepDamaged(const std::string& text) {
    std::string key = DataCenter::DAMAGED_KEY;
    bool kept = false;  // by an earlier start that met the same text
    for (int n = 2; platform::Prefs::HasKey(key); ++n) {
        if (platform::Prefs::GetString(key) == text) {
            kept = true;
            break;
        }
        key = std::string(DataCenter::DAMAGED_KEY) + "_" + std::to_string(n);
    }
    if (!kept) platform::Prefs::SetString(key, text);
    // Logged on every start that reads it, not only the first.
    platform::Log("DataCenter: stored \"data_center\" could not be fully read; kept it under \"" +
                  key + "\"");
}
}  // namespace

int DataCenter::GetItemAmount(const std::string& itemKey) const {
    const int32_t* v = items.Find(itemKey);
    return v ? *v : 0;
}

bool DataCenter::HasEnoughItems(const std::string& itemKey, int targetAmount) const {
    return GetItemAmount(itemKey) >= targetAmount;
}

namespace {
// Amounts stop at the ends of their range instead of wrapping round to the other sign.
int32_t Saturated(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

void DataCenter::AddItem(const std::string& itemKey, int amount) {
    if (int32_t* v = items.Find(itemKey))
        *v = Saturated(int64_t{*v} + amount);
    else
        items.Set(itemKey, amount);
}

bool DataCenter::UseItem(const std::string& itemKey, int amount) {
    if (GetItemAmount(itemKey) < amount) return false;
    if (int32_t* v = items.Find(itemKey))
        *v = Saturated(int64_t{*v} - amount);
    else
        items.Set(itemKey, Saturated(-int64_t{amount}));
    return true;
}

int DataCenter::GetMoney() const {
    return GetItemAmount(kMoneyKey);
}
bool DataCenter::HasEnoughMoney(int amount) const {
    return HasEnoughItems(kMoneyKey, amount);
}
void DataCenter::AddMoney(int amount) {
    AddItem(kMoneyKey, amount);
}
void DataCenter::UseMoney(int amount) {
    UseItem(kMoneyKey, amount);
}

void DataCenter::Save() {
    // Committed to the file at once; folding the store's log into its main file (a
    // truncate and two syncs) waits for the level change, off the frame that credits.
    platform::Prefs::SetString(kDataCenterKey, TransformDictionary(items).ToJson());
}

void DataCenter::Load() {
    // The same text at every level start: parsed again only when it has changed.
    auto gameData = platform::Resources::LoadText(kGameDataName);
    if (!gameData || !gdText || *gameData != *gdText) {
        bool readFine = false;
        gd = DataManager::GetInstance().ParseObject<GameData>(kGameDataName, gameData, &readFine);
        gd.Init();
        gdText.reset();
        if (readFine) gdText = std::move(gameData);
    }
    std::string json = platform::Prefs::GetString(kDataCenterKey, "");
    if (json.empty()) return;
    bool damaged = false;
    auto td = TransformDictionary::FromJson(json, &damaged);
    ItemDictionary read;
    if (td) read = td->ToDictionary(&damaged);
    if (damaged) KeepDamaged(json);
    // Nothing readable at all: keep what this run already holds.
    if (td) items = std::move(read);
}

}  // namespace game
