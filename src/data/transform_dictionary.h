#pragma once
// The key/value list form in which the items dictionary is stored:
// {"keys":[...],"values":[...]}, parallel arrays in the dictionary's enumeration order.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

// A string -> int dictionary that enumerates in insertion order (the stored form keeps
// that order, so a save after a load writes the same text).
class ItemDictionary {
public:
    using Entry = std::pair<std::string, int32_t>;

    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    const int32_t* Find(const std::string& key) const;
    int32_t* Find(const std::string& key);
    // Adds a new key; false (and no change) when it is already there.
    bool TryAdd(const std::string& key, int32_t value);
    void Set(const std::string& key, int32_t value);
    size_t Count() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    void Clear() { entries.clear(); }
    const std::vector<Entry>& Entries() const { return entries; }
    bool operator==(const ItemDictionary&) const = default;

private:
    std::vector<Entry> entries;
};

class TransformDictionary {
public:
    std::vector<std::string> keys;
    std::vector<int32_t> values;

    TransformDictionary() = default;
    explicit TransformDictionary(const ItemDictionary& dict);

    // Pairs (keys[i], values[i]) for every i that has both; a repeated key keeps its first
    // value. `damaged` tells whether anything had to be left out.
    ItemDictionary ToDictionary(bool* damaged = nullptr) const;

    // Compact JSON, no whitespace: {"keys":["Money"],"values":[120]}.
    std::string ToJson() const;
    // Reads the stored form. Members that are missing, of the wrong type or hold
    // elements of the wrong type are read as far as they can be; `damaged` says so.
    // Nullopt when the text is not a JSON object at all.
    static std::optional<TransformDictionary> FromJson(const std::string& json, bool* damaged);
};

}  // namespace game
