#pragma once
// The resource reader: loads a text resource by name and parses it into a record.
// A missing or unreadable resource gives a default record and one log line.
#include <optional>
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
        return ParseObject<T>(filename, platform::Resources::LoadText(filename));
    }
    // The same from a text already loaded; readFine (when given) says whether it was used.
    template <class T>
    T ParseObject(const std::string& filename, const std::optional<std::string>& text,
                  bool* readFine = nullptr) const {
        if (readFine) *readFine = false;
        T result;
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
        if (readFine) *readFine = true;
        return result;
    }

private:
    DataManager() = default;
};

}  // namespace game
