#pragma once
// The preferences store: integers, floats and strings by key, on SQLite (WAL).
// Every write is committed at once, so a crash loses nothing written; Save stays as the
// explicit flush the game calls. A database that cannot be opened or is corrupt is moved
// aside under a timestamped name (bytes kept) and a fresh one is started, with a log line.
// Before Open (tests, tools) the store lives in memory.
#include <filesystem>
#include <string>

namespace platform {

class Prefs {
public:
    // Opens (or creates) the store at path; false only if even a fresh file failed,
    // in which case the store falls back to memory and says so in the log.
    static bool Open(const std::filesystem::path& path);
    static void Close();
    static bool IsOpen();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // Tests only: closes the store and returns to a fresh in-memory one.
    static void ResetForTests();
};

}  // namespace platform
