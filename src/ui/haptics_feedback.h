#pragma once
// The game's side of vibration: one pulse of a float intensity, mapped to light / medium /
// heavy as int(|intensity| / 0.33) capped at 2 (0.5 is medium). Nothing plays while the
// stored "Haptics" (default 1) is 0; the key is read at every pulse, so the settings
// switch takes effect with the next one.
namespace game {

class HapticsFeedback {
public:
    static void Pulse(float intensity);
    static bool Enabled();
};

}  // namespace game
