/*
 * Moves the level and money between a record and its JSON file, whose path sits in one shared slot
 * that must be set before Load or Save. Load changes the record only after the whole file has
 * proved valid; on every other way out the record keeps the values it had, which are the defaults
 * if it is fresh. Files with unusable content are renamed away, while one that cannot be opened
 * stays where it is.
 */
#include "workshop/player_data.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/process.h"

namespace game {

namespace {

namespace fs = std::filesystem;

std::string& PathSlot() {
    static std::string path;
    platform::AddProcessReset(&path, [] { path.clear(); });
    return path;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

void CreateEmpty(const std::string& path) {
    std::ofstream create(path, std::ios::binary);
    if (!create) platform::Log("PlayerData: cannot create " + path);
}

// Keeps an unreadable progress file for a later look instead of overwriting it, and starts
// an empty one in its place.
void MoveAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    const std::string base = path + ".corrupt-" + TimeStamp();
    std::string aside = base;
    // The stamp is only exact to the second, so a second file set aside within it gets the suffix
    // -1, the next -2. Without this the rename could replace an earlier copy.
    for (int n = 1; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    // The return skips CreateEmpty, which would truncate the very file that could not be moved.
    if (ec) {
        platform::Log("PlayerData: " + path + " " + why + " and cannot be moved aside (" +
                      ec.message() + "); playing from level 1");
        return;
    }
    platform::Log("PlayerData: " + path + " " + why + "; kept as " + aside +
                  ", playing from level 1");
    CreateEmpty(path);
}

// Sets out only on success. A number written as 3.0 is a float to the parser and is refused.
bool ReadInt32(const nlohmann::json& j, const char* key, int32_t& out) {
    if (!j.contains(key)) return true;  // a missing member keeps its default
    const auto& v = j[key];
    if (!v.is_number_integer()) return false;
    // Unsigned values are tested as such, because one above the int64_t range would turn negative
    // if read as signed. For example 3000000000 exceeds 2147483647 and is refused.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    const auto s = v.get<int64_t>();
    if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(s);
    return true;
}

}  // namespace

const std::string& PlayerData::FilePath() {
    return PathSlot();
}

void PlayerData::SetFilePath(std::string path) {
    PathSlot() = std::move(path);
}

std::string PlayerData::ToJson() const {
    // nlohmann's objects sort their keys; the stored order is fixed by hand instead.
    return "{\"levelIndex\":" + std::to_string(levelIndex) +
           ",\"moneyScore\":" + std::to_string(moneyScore) + "}";
}

void PlayerData::Load() {
    const std::string& path = FilePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        CreateEmpty(path);
        return;
    }
    // The game writes some 40 bytes; a file far larger is not its progress, and reading
    // and parsing it at every level start would stall the game.
    if (const auto size = fs::file_size(path, ec); !ec && size > kMaxFileBytes) {
        MoveAside(path, "is " + std::to_string(size) + " bytes, too large for a progress file");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        platform::Log("PlayerData: cannot read " + path + "; playing from level 1");
        return;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // Closed here so that the file is no longer open when MoveAside renames it.
    in.close();
    const std::string text = ss.str();
    // A file made by CreateEmpty ends here; the parser would reject its empty text and it would be
    // moved aside.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;  // no progress yet

    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        MoveAside(path, "is not a JSON object");
        return;
    }
    // Read into a separate record so that a good level with bad money changes neither member. With
    // {"levelIndex":3} alone, the money becomes 0.
    PlayerData read;
    if (!ReadInt32(j, "levelIndex", read.levelIndex) ||
        !ReadInt32(j, "moneyScore", read.moneyScore)) {
        MoveAside(path, "holds a level or money that is not a 32-bit integer");
        return;
    }
    levelIndex = read.levelIndex;
    moneyScore = read.moneyScore;
}

bool PlayerData::Save() const {
    const std::string& path = FilePath();
    std::string error;
    if (!platform::WriteFileAtomic(path, ToJson(), &error)) {
        platform::Log("PlayerData: cannot save " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace game
