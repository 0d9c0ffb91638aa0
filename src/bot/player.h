#pragma once
// A player of one mode: every frame it looks at the screen and moves its finger.
#include <string>

namespace bot {

class Player {
public:
    virtual ~Player() = default;
    // Called once before every engine step.
    virtual void Frame() = 0;
    // The step the player sees itself in ("measure", "carve", ...), for logs and hangs.
    virtual const char* Step() const = 0;
    // Levels seen finished since this player began.
    virtual int LevelsDone() const = 0;
    // A picture worth taking this frame ("carve-done"), once; empty otherwise.
    std::string TakeShot() {
        std::string s;
        s.swap(shot);
        return s;
    }

protected:
    void Shot(std::string name) { shot = std::move(name); }

private:
    std::string shot;
};

}  // namespace bot
