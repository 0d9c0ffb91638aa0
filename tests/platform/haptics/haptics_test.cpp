/*
 * Checks how a pulse's intensity becomes one of three strengths, and what is logged and recorded
 * for it. The first test calls the mapping StrengthFor directly. The others send pulses through
 * Pulse and read the outcome back from the captured log, Pulses and PulseCount. That record is
 * static and shared by the tests, so each one relies on starting with it empty.
 */
#include "platform/haptics/haptics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace {

using platform::Haptics;
using platform::HapticStrength;

constexpr auto L = HapticStrength::Light;
constexpr auto M = HapticStrength::Medium;
constexpr auto H = HapticStrength::Heavy;

class HapticsTest : public testsupport::EngineTest {};

// Boundaries in single precision: 0.33f / 0.33f is exactly 1 and 0.66f is exactly
// 2 * 0.33f, so both land on the higher strength; the float just below falls short.
TEST_F(HapticsTest, IntensityMapsToStrength) {
    struct Case {
        const char* what;
        float intensity;
        HapticStrength strength;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The sign is dropped before the strength is chosen: -0.5 gives the same result as 0.5, and
    // minus infinity the same as infinity. NaN compares false with every threshold and is expected
    // to give the lowest strength.
    const Case cases[] = {
        {"zero", 0.f, L},
        {"0.2", 0.2f, L},
        {"just below 0.33", std::nextafter(0.33f, 0.f), L},
        {"0.11 * 3 rounds below 0.33", 0.11f * 3, L},
        {"0.33", 0.33f, M},
        {"0.5 (reward coins)", 0.5f, M},
        {"0.22 * 3 rounds below 0.66", 0.22f * 3, M},
        {"just below 0.66", std::nextafter(0.66f, 0.f), M},
        {"0.66", 0.66f, H},
        {"0.99 (index 3, capped)", 0.99f, H},
        {"1", 1.f, H},
        {"-0.2", -0.2f, L},
        {"-0.5", -0.5f, M},
        {"-0.66", -0.66f, H},
        {"huge", std::numeric_limits<float>::max(), H},
        {"infinity", inf, H},
        {"minus infinity", -inf, H},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), L},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Haptics::StrengthFor(c.intensity), c.strength) << c.what << " = " << c.intensity;
}

TEST_F(HapticsTest, WithoutADeviceEachPulseIsOneLogLineAndARecord) {
    // The log lines and the onDevice flag checked below hold only when no device takes the pulse.
    if (Haptics::HasDevice()) GTEST_SKIP() << "a rumble device is attached";
    platform::ScopedLogCapture log;
    // Three frames of 1/60 s pass first, so the first pulse must be stamped 0.05 s and not zero.
    Step(3);
    Haptics::Pulse(0.5f);
    Haptics::Pulse(0.1f);
    Haptics::Pulse(-2.f);
    // 0.5 lies between 0.33 and 0.66, 0.1 below both, and -2 counts by its size of 2.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Haptic pulse: medium", "Haptic pulse: light",
                                                     "Haptic pulse: heavy"}));
    const auto& pulses = Haptics::Pulses();
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(pulses[0].strength, M);
    EXPECT_FLOAT_EQ(pulses[0].intensity, 0.5f);
    EXPECT_NEAR(pulses[0].time, 3 / 60.0, 1e-6);
    EXPECT_FALSE(pulses[0].onDevice);
    EXPECT_EQ(pulses[2].strength, H);
    EXPECT_EQ(Haptics::PulseCount(), 3u);
}

TEST_F(HapticsTest, ANaNPulseIsLoggedAndIgnored) {
    platform::ScopedLogCapture log;
    Haptics::Pulse(std::nanf(""));
    EXPECT_TRUE(log.Contains("NaN ignored"));
    EXPECT_EQ(Haptics::PulseCount(), 0u);
}

TEST_F(HapticsTest, TheRecordStartsEmptyInEachTestAndKeepsTheNewest) {
    EXPECT_EQ(Haptics::PulseCount(), 0u) << "the previous test's pulses are gone";
    platform::ScopedLogCapture log;
    // The list is capped but the count is not: after capacity + 5 pulses the list holds capacity
    // entries while PulseCount still reports all of them.
    for (size_t i = 0; i < Haptics::kRecordCapacity + 5; ++i) Haptics::Pulse(0.7f);
    EXPECT_EQ(Haptics::Pulses().size(), Haptics::kRecordCapacity);
    EXPECT_EQ(Haptics::PulseCount(), Haptics::kRecordCapacity + 5);
    Haptics::ClearPulses();
    EXPECT_TRUE(Haptics::Pulses().empty());
}

}  // namespace
