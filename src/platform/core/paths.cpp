/*
 * Holds the process's one data directory and passes write notices to an optional hook. Without a
 * directory from SetDataDir, the first DataDir call makes a temporary one and registers its
 * removal as a process reset.
 */
#include "platform/core/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/process.h"

namespace platform {
namespace {
std::filesystem::path gDataDir;
std::function<void()> gDataWritten;

std::filesystem::path MakeTempDir() {
    auto base = std::filesystem::temp_directory_path() /
                ("atelier-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    return base;
}
}  // namespace

std::filesystem::path DefaultDataDir() {
    // An empty variable counts as unset: with XDG_DATA_HOME empty and HOME=/home/u the result is
    // /home/u/.local/share/atelier.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "atelier";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "atelier";
    return std::filesystem::current_path() / "atelier-data";
}

void SetDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log("Cannot create data directory " + dir.string() + ": " + ec.message());
    gDataDir = dir;
}

const std::filesystem::path& DataDir() {
    if (gDataDir.empty()) {
        gDataDir = MakeTempDir();
        AddProcessReset(&gDataDir, [] {
            std::error_code ec;
            // SetDataDir may have replaced the path since this reset was registered, so only a
            // folder directly under the temp directory with "atelier-" in its path is deleted.
            if (gDataDir.string().find("atelier-") != std::string::npos &&
                gDataDir.parent_path() == std::filesystem::temp_directory_path())
                std::filesystem::remove_all(gDataDir, ec);
            gDataDir.clear();
        });
    }
    return gDataDir;
}

void DataWritten() {
    if (gDataWritten) gDataWritten();
}

void SetDataWrittenHook(std::function<void()> hook) {
    gDataWritten = std::move(hook);
    // Later calls keep the first registration, which clears whichever hook is then current.
    AddProcessReset(&gDataWritten, [] { gDataWritten = nullptr; });
}

}  // namespace platform
