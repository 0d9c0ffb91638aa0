#pragma once
// The resource reader: loads a text resource by name and parses it into a record.
// A missing or unreadable resource gives a default record and one log line.
#include <string>

#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace game {

class DataManager {
public:
    static DataManager& GetInstance();

    // T provides `static bool FromJson(const std::string&, T&, std::string* error)`.
    template <class T>
    T ReadObject(const std::string& filename) const {
        T result;
        auto text = platform::Resources::LoadText(filename);
        if (!text) {
            platform::Log("DataManager: resource \"" + filename + "\" is missing; using defaults");
            return result;
        }
        std::string error;
        if (!T::FromJson(*text, result, &error)) {
            platform::Log("DataManager: resource \"" + filename + "\" is invalid (" + error +
                          "); using defaults");
            return T{};
        }
        return result;
    }

private:
    DataManager() = default;
};

}  // namespace game
