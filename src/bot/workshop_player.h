#pragma once
// Plays the lathe workshop's levels from what the screen shows: the chisel is dragged
// along the pattern's silhouette laid over the blank (keeping its blade outside it), a
// colour is rubbed on, a decal pressed on, and the evaluation's NEXT taken; a failed
// evaluation is tried again.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "bot/finger.h"
#include "bot/player.h"
#include "bot/screen.h"
#include "bot/settled_tap.h"
#include "platform/core/object.h"

namespace bot {

class WorkshopPlayer final : public Player {
public:
    explicit WorkshopPlayer(uint64_t seed);
    void Frame() override;
    const char* Step() const override { return step; }
    int LevelsDone() const override { return levelsDone; }

private:
    void Enter(const char* name);
    bool TapWhenSettled(Node* control, int settleFrames = 20) {
        return tap.Press(finger, control, settleFrames);
    }
    void Turn(Node* chisel);
    bool PlanCut(Node* chisel);
    void ChooseTool(Node* tools);
    void Colour(Node* tools);
    void Decal(Node* tools);
    Vec2 Screen(Vec2 plane) const;
    std::optional<Vec2> OnWood(float u, float v) const;
    bool WoodSettled();
    bool WoodFacing() const;

    Finger finger;
    SettledTap tap;
    std::mt19937_64 random;
    std::unique_ptr<Player> shop;  // finishes a shoe order that stands between it and the workshop
    const char* step = "wait";
    int inStep = 0;
    int levelsDone = 0;
    bool awaitingLevel = false;

    platform::Ref<Node> cutChisel;  // the chisel the current plan is for
    std::vector<Vec2> path;         // chisel positions in the lathe's plane
    size_t along = 0;
    Vec2 at{0, 0};
    bool cutDone = false;
    float axisY = 0, fromX = 0, toX = 0, radius = 1;

    bool toolChosen = false;
    int strokes = 0;
    bool applied = false;
    bool pictured = false;
    Vec3 lastWood{0, 0, 0};
    int still = 0;
};

}  // namespace bot
