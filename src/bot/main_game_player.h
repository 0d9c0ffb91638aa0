#pragma once
// Plays the shoe shop's levels as a person does, from what the screen shows: the start
// tap, the tape ruler dragged down the foot until the length reads the goal, the chisel
// dragged marker by marker along both outlines, the brush rowed over the shoe until the
// panel offers NEXT, a tap on every heel hole, and the result's COLLECT button.
#include <cstdint>
#include <random>
#include <vector>

#include "bot/finger.h"
#include "bot/player.h"
#include "bot/screen.h"
#include "bot/settled_tap.h"
#include "platform/core/object.h"

namespace bot {

class MainGamePlayer final : public Player {
public:
    explicit MainGamePlayer(uint64_t seed);
    void Frame() override;
    const char* Step() const override { return step; }
    int LevelsDone() const override { return levelsDone; }

private:
    void Enter(const char* name);
    bool TapWhenSettled(Node* control, int settleFrames = 20) {
        return tap.Press(finger, control, settleFrames);
    }
    void Measure(Node* panel);
    void Carve(Node* panel);
    void Paint(Node* panel);
    void Diamonds(Node* panel);
    void ReadDay();

    Finger finger;
    SettledTap tap;
    std::mt19937_64 random;
    const char* step = "wait";
    int inStep = 0;  // frames in the current step
    int lastDay = -1, collectedOn = -1, levelsDone = 0;

    struct Gauge {
        bool padKnown = false;
        int guideSeen = 0;
        Vec2 pad{0, 0};
        float startY = 0;
        int phase = 0;  // 0 idle, 1 dragging, 2 holding, 3 released
        int t = 0;
        int attempt = 0;
    } gauge;

    struct CarveSide {
        platform::Ref<Node> chisel;
        platform::Ref<Node> sideOneChisel;
        bool sideOneDone = false;
        int settle = 0;
        platform::Ref<Node> marker;
        int markerSince = 0;
        int left = -1;
        int sinceProgress = 0;
        bool autoFallback = false;
    } carve;

    struct Brush {
        std::vector<Vec2> rows;
        size_t next = 0;
        int pass = 0;
        bool colourChosen = false;
        float worldPerPixel = 0;
        Vec2 lastBrush{0, 0};
        Vec2 lastFinger{0, 0};
        int stuck = 0;
    } brush;

    size_t nextHole = 0;
};

}  // namespace bot
