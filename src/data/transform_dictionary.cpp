/*
 * Keeps item counts in a vector searched from the front and turns them into two parallel arrays
 * for storage as JSON text. Saving builds a TransformDictionary from the dictionary and calls
 * ToJson; loading calls FromJson and then ToDictionary. Both loading steps can only raise the
 * caller's damaged flag, so one variable can collect the outcome of both.
 */
#include "data/transform_dictionary.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "data/json_number.h"

namespace game {

// The pointer aims into the vector, so adding an entry may invalidate it.
const int32_t* ItemDictionary::Find(const std::string& key) const {
    for (auto& e : entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

int32_t* ItemDictionary::Find(const std::string& key) {
    for (auto& e : entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

bool ItemDictionary::TryAdd(const std::string& key, int32_t value) {
    if (Contains(key)) return false;
    entries.emplace_back(key, value);
    return true;
}

void ItemDictionary::Set(const std::string& key, int32_t value) {
    if (int32_t* v = Find(key))
        *v = value;
    else
        entries.emplace_back(key, value);
}

TransformDictionary::TransformDictionary(const ItemDictionary& dict) {
    for (auto& [k, v] : dict.Entries()) {
        keys.push_back(k);
        values.push_back(v);
    }
}

ItemDictionary TransformDictionary::ToDictionary(bool* damaged) const {
    ItemDictionary dict;
    bool bad = values.size() != keys.size();
    size_t n = std::min(keys.size(), values.size());
    for (size_t i = 0; i < n; ++i)
        if (!dict.TryAdd(keys[i], values[i])) bad = true;
    // The old value is read here, so the caller has to initialise the flag first.
    if (damaged) *damaged = *damaged || bad;
    return dict;
}

std::string TransformDictionary::ToJson() const {
    nlohmann::ordered_json j;
    j["keys"] = keys;
    j["values"] = values;
    return j.dump();
}

std::optional<TransformDictionary> TransformDictionary::FromJson(const std::string& json,
                                                                 bool* damaged) {
    bool bad = false;
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value instead.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (damaged) *damaged = true;
        return std::nullopt;
    }
    TransformDictionary td;
    // A pair whose key or value has the wrong type is left out, keeping the others aligned.
    const nlohmann::json* keys = j.contains("keys") ? &j["keys"] : nullptr;
    const nlohmann::json* values = j.contains("values") ? &j["values"] : nullptr;
    if (!keys || !keys->is_array() || !values || !values->is_array()) bad = true;
    // A missing or non-array member counts as length 0, which gives an empty result marked
    // damaged, not nullopt.
    size_t nk = keys && keys->is_array() ? keys->size() : 0;
    size_t nv = values && values->is_array() ? values->size() : 0;
    if (nk != nv) bad = true;
    for (size_t i = 0; i < std::min(nk, nv); ++i) {
        const auto& k = (*keys)[i];
        int32_t value = 0;
        // A number that does not fit (of any size) is as unreadable as one of another type.
        if (!k.is_string() || ReadInt32((*values)[i], value) != JsonInt::Ok) {
            bad = true;
            continue;
        }
        // Both halves are added only after both passed: keys ["a",5,"b"] with values [1,2,3] give
        // a=1 and b=3.
        td.keys.push_back(k.get<std::string>());
        td.values.push_back(value);
    }
    if (damaged) *damaged = *damaged || bad;
    return td;
}

}  // namespace game
