/*
 * Maps an intensity to one of three fixed rumbles, plays it on the first SDL haptic device that
 * can rumble, and keeps a bounded record. Everything shares one State reached through Get.
 * EnsureDevice opens the device on first need and remembers the outcome, good or bad, until a
 * reset. Pulse joins these steps and falls back to the log when nothing rumbled.
 */
#include "platform/haptics/haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/process.h"

namespace platform {
namespace {

// The table of these is indexed by HapticStrength, so its order must follow the enum.
struct Rumble {
    float strength;
    Uint32 milliseconds;
};
// Short and distinct: a tap, a knock, a thud.
constexpr Rumble kRumble[] = {{0.3f, 20}, {0.6f, 35}, {1.0f, 50}};

struct State {
    // None means the search was made and found nothing, which spares later pulses a new scan;
    // Unknown means it has not been made yet.
    enum class Device { Unknown, Open, None };
    Device device = Device::Unknown;
    SDL_Haptic* haptic = nullptr;
    std::deque<HapticPulse> pulses;
    // Goes on growing after the oldest pulses have been dropped, so it can exceed pulses.size().
    size_t count = 0;

    // The handle is closed before its subsystem is quit. Only Open still holds the subsystem,
    // since EnsureDevice gives it back when it fails. Returning to Unknown lets the next use
    // search again.
    void CloseDevice() {
        if (haptic) SDL_HapticClose(haptic);
        if (device == Device::Open) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        haptic = nullptr;
        device = Device::Unknown;
    }
    ~State() { CloseDevice(); }
};

void ResetState(State& s) {
    s.CloseDevice();
    s.pulses.clear();
    s.count = 0;
}

State& Get() {
    static State state;
    // The reset list is emptied by each reset, so register on every use (once per key).
    AddProcessReset(&state, [] { ResetState(state); });
    return state;
}

bool EnsureDevice(State& s) {
    if (s.device != State::Device::Unknown) return s.device == State::Device::Open;
    // Set before trying, so that each early return below leaves a settled answer.
    s.device = State::Device::None;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
    for (int i = 0; i < SDL_NumHaptics() && !s.haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        // SDL needs the rumble initialised on a device before SDL_HapticRumblePlay can be used on
        // it.
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            s.haptic = h;
            Log(std::string("Haptics: rumbling on ") +
                (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
        } else if (h) {
            // A device that opened but cannot rumble is closed before the next one is tried.
            SDL_HapticClose(h);
        }
    }
    if (!s.haptic) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        return false;
    }
    s.device = State::Device::Open;
    return true;
}

}  // namespace

const char* HapticStrengthName(HapticStrength strength) {
    switch (strength) {
        case HapticStrength::Light:
            return "light";
        case HapticStrength::Medium:
            return "medium";
        case HapticStrength::Heavy:
            return "heavy";
    }
    return "light";
}

HapticStrength Haptics::StrengthFor(float intensity) {
    // An intensity of 0.5 gives about 1.5 steps and so medium; -0.7 gives about 2.1 and so heavy,
    // as the sign is dropped.
    float steps = std::fabs(intensity) / 0.33f;
    // Compare before converting: a huge or infinite intensity must not overflow the cast.
    if (!(steps < 2.f)) return std::isnan(steps) ? HapticStrength::Light : HapticStrength::Heavy;
    return static_cast<HapticStrength>(static_cast<int>(steps));
}

void Haptics::Pulse(float intensity) {
    if (std::isnan(intensity)) {
        Log("Haptics: pulse of intensity NaN ignored");
        return;
    }
    State& s = Get();
    HapticStrength strength = StrengthFor(intensity);
    HapticPulse pulse{intensity, strength, Engine::Get().GetTime().unscaledTime, false};
    // A missing device or a failed rumble does not stop the pulse from being recorded; it only
    // leaves onDevice false.
    if (EnsureDevice(s)) {
        const Rumble& r = kRumble[static_cast<int>(strength)];
        if (SDL_HapticRumblePlay(s.haptic, r.strength, r.milliseconds) == 0) {
            pulse.onDevice = true;
        } else {
            Log(std::string("Haptics: rumble failed (") + SDL_GetError() + ")");
        }
    }
    if (!pulse.onDevice) Log(std::string("Haptic pulse: ") + HapticStrengthName(strength));
    s.pulses.push_back(pulse);
    ++s.count;
    // One pulse is added per call, so dropping one is enough to hold the capacity.
    if (s.pulses.size() > kRecordCapacity) s.pulses.pop_front();
}

bool Haptics::HasDevice() {
    return EnsureDevice(Get());
}

const std::deque<HapticPulse>& Haptics::Pulses() {
    return Get().pulses;
}

size_t Haptics::PulseCount() {
    return Get().count;
}

void Haptics::ClearPulses() {
    State& s = Get();
    s.pulses.clear();
    s.count = 0;
}

void Haptics::ResetForTests() {
    ResetState(Get());
}

}  // namespace platform
