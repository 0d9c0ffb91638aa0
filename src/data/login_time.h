#pragma once
// The stored form of "first_login_time" / "login_time": the local date and time as a
// signed 64-bit number in decimal text. Bits 0..61 hold the UTC instant in 100 ns ticks
// since 0001-01-01 00:00:00, bit 63 marks "taken from local time", so the text is always
// negative: 2024-01-01 00:00:00 UTC -> "-8584975396854775808".
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace game {

// A reading of the local clock: the UTC instant and the local offset from UTC at it.
struct LocalNow {
    std::chrono::system_clock::time_point utc;
    std::chrono::seconds utcOffset{0};
};

// The clock the start-up reads (the system's local clock unless a test injected one).
LocalNow ReadLocalNow();
void SetLocalClockForTests(std::function<LocalNow()> clock);

// Stored number of a reading: local ticks minus the offset (the UTC instant), marked local.
int64_t ToStoredTicks(const LocalNow& now);
std::string ToStoredText(const LocalNow& now);
// Local date and time for the log, "2024-01-01 02:00:00".
std::string ToLocalText(const LocalNow& now);

}  // namespace game
