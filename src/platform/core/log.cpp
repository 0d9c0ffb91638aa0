#include "platform/core/log.h"

#include <cstdio>

namespace platform {
namespace {
ScopedLogCapture* gCapture = nullptr;
bool gQuiet = false;
}  // namespace

void SetLogQuiet(bool quiet) { gQuiet = quiet; }

void Log(std::string_view line) {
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

ScopedLogCapture::ScopedLogCapture(bool quiet) : quiet(quiet), previous(gCapture) { gCapture = this; }
ScopedLogCapture::~ScopedLogCapture() { gCapture = previous; }

bool ScopedLogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
