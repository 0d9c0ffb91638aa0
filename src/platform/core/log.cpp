#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
ScopedLogCapture* gCapture = nullptr;
bool gQuiet = false;
// Model builds log from a worker thread; lines and captures go through one lock. Never
// destroyed, so a worker still finishing at exit can log.
std::mutex& LogMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
}  // namespace

void SetLogQuiet(bool quiet) { gQuiet = quiet; }

void Log(std::string_view line) {
    std::lock_guard lock(LogMutex());
    bool quiet = gQuiet;
    for (ScopedLogCapture* c = gCapture; c; c = c->previous) {
        c->lines.emplace_back(line);
        quiet = quiet || c->quiet;
    }
    if (!quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

ScopedLogCapture::ScopedLogCapture(bool quiet) : quiet(quiet) {
    std::lock_guard lock(LogMutex());
    previous = gCapture;
    gCapture = this;
}
ScopedLogCapture::~ScopedLogCapture() {
    std::lock_guard lock(LogMutex());
    gCapture = previous;
}

bool ScopedLogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
