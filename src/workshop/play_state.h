#pragma once
// One state of the workshop's cycle: turning -> colour painting -> decal painting ->
// evaluation. A plain object owned by the PlaySystem, which calls Enter when the state
// becomes current, Update every frame, Reset for the reset button and Exit when leaving.
namespace game {

class PlaySystem;

class PlayState {
public:
    explicit PlayState(PlaySystem* system) : system(system) {}
    virtual ~PlayState() = default;
    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void Update() = 0;
    virtual void Reset() = 0;

protected:
    PlaySystem* system;
};

// Degrees per second the workpiece turns about its own x axis in each state.
inline constexpr float kTurningSpin = 1200;
inline constexpr float kPaintingSpin = 80;
inline constexpr float kEvaluatingSpin = 40;

}  // namespace game
