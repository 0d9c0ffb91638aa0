#pragma once
// While alive, no file may be written past `bytes` (1 by default: nothing), the way a
// full disk refuses new blocks; a write that crosses the limit is cut off there.
// A file size limit does this for root as well (CI runs as root, where permissions stop
// nothing); it holds for the whole process, so keep it around the calls under test only.
#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 1) {
        previous = std::signal(SIGXFSZ, SIG_IGN);  // a refused write is an error, not a kill
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit tight = saved;
        tight.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

}  // namespace testsupport
