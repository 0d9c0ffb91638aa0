#pragma once
// The persistent data directory: prefs.db, analytics.jsonl, the workshop's files.
// Default $XDG_DATA_HOME/atelier, else ~/.local/share/atelier; the app may override it.
// Before the app sets it (tests), it is a fresh temporary folder of this process.
#include <filesystem>
#include <functional>

namespace platform {

std::filesystem::path DefaultDataDir();
void SetDataDir(const std::filesystem::path& dir);  // creates it if needed
const std::filesystem::path& DataDir();

// "Data written, persist it": every writer into the data directory calls this after each
// committed write (a prefs commit, an outbox line, the workshop file). On the desktop the
// file is already safe on disk and nothing happens; the browser build copies the directory
// into IndexedDB then, so a reload or a closed tab keeps it.
void DataWritten();
// Set by the backend that has to persist the directory itself; empty: nothing to do.
void SetDataWrittenHook(std::function<void()> hook);

}  // namespace platform
