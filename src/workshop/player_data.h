#pragma once
// The workshop's progress record and its file: one compact JSON object,
// {"levelIndex":3,"moneyScore":740}, UTF-8 without a byte order mark.
#include <cstdint>
#include <string>

namespace game {

class PlayerData {
public:
    // A progress file larger than this is kept aside unread.
    static constexpr uintmax_t kMaxFileBytes = 64 * 1024;

    int32_t levelIndex = 1;
    int32_t moneyScore = 0;

    // Full path of the progress file; the level manager sets it before every load.
    static const std::string& FilePath();
    static void SetFilePath(std::string path);

    // Reads the file into this record, creating it empty when missing. An empty file keeps
    // the defaults; a file that is not a JSON object with integer members, or is larger than
    // kMaxFileBytes, is moved aside
    // (the defaults are played, nothing of it is overwritten) with a log line.
    void Load();
    // Replaces the file's content by the compact JSON: written to a temporary file in the
    // same folder, flushed to disk and renamed over the old one, so a crash leaves either
    // the old or the new progress. False (logged) when it could not be written.
    bool Save() const;

    std::string ToJson() const;
};

}  // namespace game
