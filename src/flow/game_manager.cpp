/*
 * Runs the play scene from loading the store to moving on to the next level. Start reads the
 * stored level, fills the HUD, creates the touch input and hands the level to GameScene. GameStart
 * then leaves the Prepare phase, which lets Update poll the input; the input's callbacks drive
 * both GameScene and the rocker. Rewards pass through FlyCoins into AddMoney, and NextLevel stores
 * the next number and reloads the scene, whose Start picks it up.
 */
#include "flow/game_manager.h"

#include <algorithm>
#include <limits>
#include <glm/geometric.hpp>

#include "analytics/sdk_manager.h"
#include "data/data_center.h"
#include "flow/g.h"
#include "flow/game_scene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/prefs/prefs.h"
#include "ui/audio_manager.h"
#include "ui/end_result_panel.h"
#include "ui/haptics_feedback.h"
#include "ui/play_ui.h"
#include "ui/settings_ui.h"

namespace game {

using platform::Vec2;
using platform::Vec3;

// The first manager claims the instance and a later one destroys its own node. If the registered
// one is already being destroyed, the newcomer takes over instead.
void GameManager::Awake() {
    if (GameManager* live = instance.Get();
        live && live != this && !live->IsDestroying() && !live->GetNode()->IsDestroying()) {
        platform::Destroy(GetNode());
        return;
    }
    instance = this;
}

void GameManager::Start() {
    if (instance.Get() != this) return;  // a second manager, on its way out
    // Has to come before InitGameData, which looks up the level's data in this store.
    G::dc().Load();
    InitGameData();
    if (playUI)
        playUI->UpdateUI(curLevel);
    else
        platform::Log("GameManager: no HUD in the scene");
    // The callbacks capture this without a guard; that holds because the manager owns userInput.
    userInput = std::make_unique<UserInput>(
        [this](Vec2 p) { ControlStart(p); }, [this](Vec2 p) { ControlMove(p); },
        [this](Vec2 p) { ControlStationary(p); }, [this](Vec2 p) { ControlEnd(p); });
    gp = GamePhase::Prepare;
    isMaskUI = true;
    m_fMaxRaduis = 10;
    m_fMinRaduis = 3;
    // GameScene registers itself in its Awake, so the lookup waits until Start.
    if (GameScene* scene = GameScene::instance.Get())
        scene->GameInit(curLevel);
    else
        platform::Log("GameManager: no order flow in the scene");
    SDKManager::SendAttributionLevelEvent("af_level_achieved", curLevel);
    SDKManager::LogAchievedLevelEvent(std::to_string(curLevel));
}

void GameManager::InitGameData() {
    curLevel = platform::Prefs::GetInt(G::LEVEL, 1);
    if (curLevel < 1) {
        // A damaged store: level numbers start at 1.
        platform::Log("GameManager: stored \"Level\" " + std::to_string(curLevel) +
                      " is below 1; playing level 1");
        curLevel = 1;
    }
    curLevelData = G::dc().gd.GetLevelData(curLevel);
}

void GameManager::Update() {
    if (instance.Get() != this) return;
    if ((gp == GamePhase::Start || gp == GamePhase::Play) && userInput)
        userInput->UserControl(isMaskUI);
}

void GameManager::GameStart() {
    platform::Log("GameStart");
    if (GameScene* scene = GameScene::instance.Get()) scene->GameStart();
    if (playUI) {
        playUI->HideTip();
        playUI->HideLevel();
        playUI->HideTargetShoe();
    }
    gp = GamePhase::Start;
    isMaskUI = false;
}

// ------------------------------------------------------------------ input

void GameManager::ControlStart(Vec2 pos) {
    if (gp != GamePhase::Start && gp != GamePhase::Play) return;
    // startPos is the last touch point, used for drag offsets, while m_vStartPoint is the rocker's
    // centre. They begin equal and then move apart.
    startPos = pos;
    isClickDown = true;
    isClickUP = false;
    // Moves and releases are accepted only in Play, so they count only after a press has come
    // through here.
    gp = GamePhase::Play;
    if (GameScene* scene = GameScene::instance.Get()) scene->ClickDown();
    m_vStartPoint = pos;
    m_vCurrentPonit = pos;
}

void GameManager::ControlMove(Vec2 pos) {
    if (gp != GamePhase::Play) return;
    if (GameScene* scene = GameScene::instance.Get()) scene->ClickMoveOffset(pos - startPos);
    // Moving the reference point on makes each offset a step since the last event: x going 100,
    // 110, 115 sends 10 and then 5.
    startPos = pos;
    isMaskUI = false;
    m_vCurrentPonit = pos;
    RockerMove();
}

void GameManager::ControlStationary(Vec2 pos) {
    // A finger held still counts as a move with no offset, so the scene and the rocker keep being
    // updated.
    ControlMove(pos);
}

void GameManager::ControlEnd(Vec2 pos) {
    if (gp != GamePhase::Play) return;
    isClickDown = false;
    isClickUP = true;
    // A release raises the flag passed to UserControl; GameStart and each drag lower it again.
    isMaskUI = true;
    if (GameScene* scene = GameScene::instance.Get()) scene->ClickUp();
    m_fRockerValue = 0;
    m_vRockerDirection = Vec2(0, 0);
}

void GameManager::RockerMove() {
    Vec2 d = m_vCurrentPonit - m_vStartPoint;
    float dist = glm::length(d);
    // A finger exactly on the centre has no direction; the test avoids dividing by zero.
    m_vRockerDirection = dist > 0 ? d / dist : Vec2(0, 0);
    // Up to 3 units from the centre is a dead zone. Beyond it the strength is the distance over 7,
    // capped at 1: 3.5 units give 0.5, and 7 or more give 1.
    if (dist > m_fMinRaduis)
        m_fRockerValue = std::min(dist / (m_fMaxRaduis - m_fMinRaduis), 1.f);
    else
        m_fRockerValue = 0;
    // The centre is pulled along so that it stays at most 10 units behind: with the finger 14 away
    // it moves 4 towards it. Turning back therefore takes effect without first covering the
    // surplus distance.
    if (dist > m_fMaxRaduis) m_vStartPoint += m_vRockerDirection * (dist - m_fMaxRaduis);
}

// ------------------------------------------------------------------ money

void GameManager::AddMoney(int amount) {
    // Read before the credit, as the count-up needs the old amount to start from.
    const int before = G::dc().GetMoney();
    G::dc().AddMoney(amount);
    // Saved before the HUD check, so the credit is stored even in a scene without a HUD.
    G::dc().Save();
    if (!playUI) return;
    playUI->UpdateUI(curLevel);
    // The label then counts up to what UpdateUI showed, so a credit is seen arriving.
    playUI->CountMoneyUp(before, G::dc().GetMoney());
}

// Returns before any money is added: the routine credits it after the 0.5 s flight and a further
// 0.1 s.
void GameManager::FlyCoins(int amount, int count, Vec3 from) {
    HapticsFeedback::Pulse(0.5f);
    StartRoutine(FLyCoins_(amount, count, from));
}

platform::Routine GameManager::FLyCoins_(int amount, int count, Vec3 from) {
    float timer = 0;
    float duration = G::FLY_COINS_DURATION;
    // Taken once at the start, so the coins do not follow an icon that moves during the flight.
    Vec3 target = playUI ? playUI->CollectMoneyPosition() : Vec3(0, 0, 0);

    // Refs rather than raw pointers, because a coin can be destroyed while the routine is waiting;
    // each later use tests them.
    std::vector<platform::Ref<FlyCoin>> coins;
    platform::Node* canvas = platform::FindNode("Canvas");
    if (count > 0 && (!canvas || !flyCoinPrefab))
        platform::Log("GameManager: no \"Canvas\" or coin template; crediting without coins");
    else
        for (int i = 0; i < count; ++i) {
            platform::Node* node = platform::Instantiate(flyCoinPrefab, canvas);
            FlyCoin* coin = node ? node->GetComponent<FlyCoin>() : nullptr;
            // A clone without a FlyCoin is removed again. Fewer coins fly then, but the amount
            // credited stays the same.
            if (!coin) {
                if (node) platform::Destroy(node);
                continue;
            }
            auto& rnd = platform::GetRandom();
            float rx = rnd.Range(-coin->range, coin->range);
            float ry = rnd.Range(-coin->range, coin->range);
            coin->startPos = from + Vec3(rx, ry, 0);
            node->SetPosition(coin->startPos);
            coins.emplace_back(coin);
        }

    while (timer < duration) {
        timer += platform::GetTime().deltaTime;
        co_await platform::EndOfFrame();
        // The last frame usually overshoots the duration; the clamp makes t exactly 1 so the coins
        // end on the target.
        float t = std::clamp(timer / duration, 0.f, 1.f);
        for (auto& c : coins)
            if (c) c->GetNode()->SetPosition(platform::Slerp(c->startPos, target, t));
    }
    if (playUI) playUI->BlowCoinText();
    // The coins land: one bright pick, then the label counts up with ticks.
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Pick();
    co_await platform::Wait(0.1f);
    AddMoney(amount);
    for (auto& c : coins) {
        // One pulse per coin that was launched, even if that coin is already gone.
        HapticsFeedback::Pulse(0.5f);
        if (c) platform::Destroy(c->GetNode());
    }
}

// ------------------------------------------------------------------ result and levels

void GameManager::ShowResult() {
    SDKManager::SendAttributionLevelEvent("LevelComplete", curLevel);
    if (settingsUI) settingsUI->Hide();
    if (playUI && playUI->endResultUI)
        playUI->endResultUI->Show();
    else
        platform::Log("GameManager: no result screen in the HUD");
}

void GameManager::NextLevel() {
    TapSound();
    AddLevel();
    // The store's flush (its log folded into the main file) rides on the frame that builds
    // the next level anyway, not on the frame the reward lands.
    platform::Prefs::Save();
    ReloadLevel();
}

void GameManager::AddLevel() {
    // The last level number stays the last one rather than wrapping round to day 1.
    if (curLevel == std::numeric_limits<int32_t>::max()) {
        platform::Log("GameManager: level " + std::to_string(curLevel) +
                      " is the last level number; it is played again");
        return;
    }
    // curLevel stays as it is; the number has to be stored before the reload because InitGameData
    // reads it back in the new scene.
    platform::Prefs::SetInt(G::LEVEL, curLevel + 1);
}

void GameManager::ReloadLevel() {
    auto& engine = platform::Engine::Get();
    engine.LoadScene(engine.ActiveSceneName());
}

void GameManager::ShowSettings() {
    TapSound();
    if (settingsUI) settingsUI->Show();
}

void GameManager::GoToShopScene() {
    TapSound();
    platform::Engine::Get().LoadScene(G::Scenes::SHOP_SCENE);
}

void GameManager::GameOver() {
    // Update stops polling in this phase, and the control methods drop any late event by their own
    // phase checks.
    gp = GamePhase::GameOver;
}

}  // namespace game
