#pragma once
// The money and items store of the run (held in G::dc()), with the game data read on
// every Load (parsed again only when its text changed). Items are stored under
// "data_center" in their key/value list form.
#include <optional>
#include <string>

#include "data/game_data.h"
#include "data/transform_dictionary.h"

namespace game {

class DataCenter {
public:
    GameData gd;
    ItemDictionary items;

    int GetItemAmount(const std::string& itemKey) const;
    bool HasEnoughItems(const std::string& itemKey, int targetAmount) const;
    void AddItem(const std::string& itemKey, int amount);
    // False and no change when less than amount is held.
    bool UseItem(const std::string& itemKey, int amount);

    int GetMoney() const;
    bool HasEnoughMoney(int amount) const;
    void AddMoney(int amount);
    void UseMoney(int amount);

    // Writes "data_center" (committed at once; the store is flushed at the level change).
    void Save();
    // Reads the game data and "data_center". A stored value that cannot be fully read is
    // kept under a backup key (nothing stored is lost), what can be read is used.
    void Load();

    // Where an unreadable "data_center" text is kept.
    static constexpr const char* DAMAGED_KEY = "data_center_unreadable";

private:
    std::optional<std::string> gdText;  // the game data text gd was read from
};

}  // namespace game
