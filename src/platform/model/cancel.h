#pragma once
// Stopping a build part-way: the model worker watches a flag that StopBackground raises,
// and the kit's long loops (the mesher's sampling and slices, occlusion's rays) call
// ThrowIfCancelled now and then, so a worker asked to stop leaves within milliseconds
// instead of finishing a customer. The throw unwinds the builder; the library drops what
// it had made and leaves the model to be built on first use. A thread that watches no
// flag (the main thread, benchmarks, tools) is never cancelled.
#include <atomic>

namespace platform::model {

// Thrown out of a cancelled build; deliberately no std::exception, so a builder's own
// error handling does not take it for a failure.
struct BuildCancelled {};

namespace detail {
inline thread_local const std::atomic<bool>* watchedCancel = nullptr;
}

// This thread's builds watch `flag` from now on (null: none).
inline void WatchCancel(const std::atomic<bool>* flag) {
    detail::watchedCancel = flag;
}

inline void ThrowIfCancelled() {
    const std::atomic<bool>* flag = detail::watchedCancel;
    if (flag && flag->load(std::memory_order_relaxed)) throw BuildCancelled{};
}

}  // namespace platform::model
