#pragma once
// The preferences store: integers, floats and strings by key, on SQLite (WAL).
// Every write is committed at once, so a crash loses nothing written; Save stays as the
// explicit flush the game calls. Before Open (tests, tools) the store lives in memory.
//
// What goes wrong with the file, and what the store does (each with one log line):
//  - damaged (SQLite finds it corrupt or not a database, or the integrity check fails):
//    moved aside under a timestamped name, bytes kept, and a fresh one started;
//  - sound but not writable at Open (full disk, I/O error, read-only file or folder):
//    left as it is, its values read into memory; the run plays on and every write
//    logs that it is kept for this run only;
//  - a write refused while open (full disk, I/O error, another process holding the lock
//    past a short busy timeout): logged, held in memory (reads see it) and saved by the
//    next write, Save or Close that gets through.
#include <filesystem>
#include <string>

namespace platform {

class Prefs {
public:
    // Opens (or creates) the store at path; true when the file is in use for reading and
    // writing. Otherwise the store is in memory (with the file's values when they could
    // be read) and the log says why.
    static bool Open(const std::filesystem::path& path);
    static void Close();
    // True while the file is in use for reading and writing.
    static bool IsOpen();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // Writes return true when the change is committed (to the file once open); false when
    // it is held in memory or kept for this run only, which the log has said.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    // Saves held-back writes and folds the WAL into the main file; false when something
    // is still not saved.
    static bool Save();

    // Tests only: closes the store and returns to a fresh in-memory one.
    static void ResetForTests();
};

}  // namespace platform
