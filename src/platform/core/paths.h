#pragma once
// The persistent data directory: prefs.db, analytics.jsonl, the workshop's files.
// Default $XDG_DATA_HOME/atelier, else ~/.local/share/atelier; the app may override it.
// Before the app sets it (tests), it is a fresh temporary folder of this process.
#include <filesystem>

namespace platform {

std::filesystem::path DefaultDataDir();
void SetDataDir(const std::filesystem::path& dir);  // creates it if needed
const std::filesystem::path& DataDir();

}  // namespace platform
