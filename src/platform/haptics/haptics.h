#pragma once
// Short vibration pulses in three strengths. With a rumble device (SDL haptic: a phone's
// vibrator, a gamepad) a pulse rumbles; without one it is one log line,
// "Haptic pulse: <strength>". Every pulse is also recorded for tests. The player's
// "Haptics" setting is the caller's business.
#include <cstddef>
#include <deque>

namespace platform {

enum class HapticStrength { Light = 0, Medium = 1, Heavy = 2 };

// "light", "medium", "heavy".
const char* HapticStrengthName(HapticStrength strength);

struct HapticPulse {
    float intensity = 0;
    HapticStrength strength = HapticStrength::Light;
    double time = 0;        // engine unscaled time
    bool onDevice = false;  // rumbled, rather than logged
};

class Haptics {
  public:
    // The strength index is the integer part of |intensity| / 0.33, capped at 2, computed
    // in single precision: 0.33f and 0.66f land exactly on 1 and 2 (0.66f is exactly
    // 2 * 0.33f), so they are medium and heavy; the float just below each falls to the
    // lower strength, and so does a sum that rounds below, such as 0.11f * 3.
    // NaN reads as light.
    static HapticStrength StrengthFor(float intensity);

    // A pulse of StrengthFor(intensity). A NaN intensity is logged and ignored.
    static void Pulse(float intensity);
    // Whether a rumble device is in use (opened on the first pulse or call).
    static bool HasDevice();

    static constexpr size_t kRecordCapacity = 1024;
    // The newest kRecordCapacity pulses, oldest first, and how many in all.
    static const std::deque<HapticPulse>& Pulses();
    static size_t PulseCount();
    static void ClearPulses();

    // Tests only: closes the device and forgets every pulse.
    static void ResetForTests();
};

}  // namespace platform
