#include "data/login_time.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/core/process.h"

namespace game {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01 in ticks since 0001-01-01
constexpr int64_t kTicksCeiling = int64_t{1} << 62;
constexpr uint64_t kLocalMask = uint64_t{1} << 63;

std::function<LocalNow()>& ClockSlot() {
    static std::function<LocalNow()> clock;
    return clock;
}

LocalNow SystemLocalNow() {
    LocalNow now;
    now.utc = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now.utc);
    std::tm local{};
    localtime_r(&t, &local);
    now.utcOffset = std::chrono::seconds(local.tm_gmtoff);
    return now;
}

int64_t UtcTicks(const LocalNow& now) {
    using namespace std::chrono;
    auto ticks = duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(
        now.utc.time_since_epoch());
    return kUnixEpochTicks + ticks.count();
}

}  // namespace

LocalNow ReadLocalNow() {
    auto& clock = ClockSlot();
    return clock ? clock() : SystemLocalNow();
}

void SetLocalClockForTests(std::function<LocalNow()> clock) {
    ClockSlot() = std::move(clock);
    platform::AddProcessReset(&ClockSlot(), [] { ClockSlot() = nullptr; });
}

int64_t ToStoredTicks(const LocalNow& now) {
    // Local ticks minus the local offset: the UTC instant. Taken directly, so that a broken
    // clock's offset cannot overflow on the way.
    int64_t stored = UtcTicks(now);
    if (stored < 0) stored += kTicksCeiling;  // an instant just after year 1 in a zone ahead of UTC
    uint64_t ticks = static_cast<uint64_t>(stored) & static_cast<uint64_t>(kTicksCeiling - 1);
    return static_cast<int64_t>(ticks | kLocalMask);
}

std::string ToStoredText(const LocalNow& now) {
    return std::to_string(ToStoredTicks(now));
}

std::string ToLocalText(const LocalNow& now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now.utc);
    // An offset that would run off the calendar is a broken clock: show UTC then.
    std::time_t local = 0;
    if (!__builtin_add_overflow(t, now.utcOffset.count(), &local)) t = local;
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return "?";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

}  // namespace game
