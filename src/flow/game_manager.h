#pragma once
// The one coordinator of the play scene: loads the stored data, fills the HUD, owns the
// touch input and turns it into press / drag / release for the order flow, keeps the game
// phase and the rocker (virtual joystick) the painting brush follows, credits money with
// the flying coins, opens the result and settings screens and moves to the next level by
// storing the level number and reloading the scene.
#include <cstdint>
#include <memory>

#include "data/game_data.h"
#include "flow/user_input.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/resources/resources.h"

namespace game {

class SettingsUI;
class PlayUI;
class ResultUI;

enum class GamePhase : int32_t { Prepare = 0, Start = 1, Play = 2, GameOver = 3, DoNothing = 4 };

// The coin the reward animation clones.
class FlyCoin : public platform::Component {
public:
    platform::Vec3 startPos{0, 0, 0};
    float range = 100;  // half-width of the random scatter around the start point
};

class GameManager : public platform::Component {
public:
    static inline platform::Ref<GameManager> instance;

    // --- set in the scene ---
    platform::Ref<SettingsUI> settingsUI;
    platform::Ref<PlayUI> playUI;
    platform::Ref<ResultUI> resultUI;
    platform::Template flyCoinPrefab;

    // --- state ---
    GamePhase gp = GamePhase::Prepare;
    std::unique_ptr<UserInput> userInput;
    LevelData curLevelData;
    int curLevel = 1;
    bool isClickDown = false;
    bool isClickUP = false;
    platform::Vec2 startPos{0, 0};
    bool isMaskUI = true;
    float m_fMaxRaduis = 10;
    float m_fMinRaduis = 3;
    float m_fRockerValue = 0;
    platform::Vec2 m_vStartPoint{0, 0};
    platform::Vec2 m_vCurrentPonit{0, 0};
    platform::Vec2 m_vRockerDirection{0, 0};

    void Awake() override;
    void Start() override;
    void Update() override;

    void GameStart();
    void ControlStart(platform::Vec2 pos);
    void ControlMove(platform::Vec2 pos);
    void ControlStationary(platform::Vec2 pos);
    void ControlEnd(platform::Vec2 pos);

    float GetRockerValue() const { return m_fRockerValue; }
    platform::Vec2 GetRockerDirection() const { return m_vRockerDirection; }
    const LevelData& CurrentLevelData() const { return curLevelData; }

    void AddMoney(int amount);
    // Flies `count` coins from startPos to the money icon in 0.5 s, then credits amount.
    void FlyCoins(int amount, int count, platform::Vec3 startPos);
    void ShowResult();
    void NextLevel();
    void ReloadLevel();
    void ShowSettings();
    void GoToShopScene();
    void GameOver();

private:
    void AddLevel();
    void InitGameData();
    void RockerMove();
    platform::Routine FLyCoins_(int amount, int count, platform::Vec3 startPos);
};

}  // namespace game
