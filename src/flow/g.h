#pragma once
// Global constants (preferences keys, scene names, toast texts, the coin flight time) and
// small helpers shared by every part of the game. `dc()` is the one data store of the run:
// created on first use, it outlives scene loads (tests start from a fresh one).
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"

namespace platform {
class Node;
}

namespace game {

class DataCenter;

class G {
public:
    static DataCenter& dc();

    static constexpr const char* AUDIO = "Audio";
    static constexpr const char* HAPTICS = "Haptics";
    static constexpr const char* MONEY = "Money";  // item key inside the data store
    static constexpr const char* LEVEL = "Level";
    static constexpr const char* DATA_CENTER = "data_center";
    static constexpr float FLY_COINS_DURATION = 0.5f;  // seconds
    static constexpr const char* FIRST_LOGIN_TIME = "first_login_time";
    static constexpr const char* LOGIN_TIME = "login_time";

    struct Scenes {
        static constexpr const char* PLAY_SCENE = "PlayScene";
        static constexpr const char* SHOP_SCENE = "ShopScene";
    };
    struct Messages {
        static constexpr const char* NO_ADS = "No ads now, try later :(";
        static constexpr const char* NO_MONEY = "Not enough money :(";
    };

    // Compact money figure: up to 1000 as is, then 1.0K / 1.0M / 1.0B (one decimal,
    // divided in 32-bit float).
    static std::string FormatNum(int num);
    // "mm:ss" with at least two digits each: 61 -> "01:01", 6000 -> "100:00".
    static std::string FormatTime(int num);
    // True with the given probability (r in [0, 1], true when r > 1 - probability).
    static bool Guess(float probability);
    // Destroys every child of the container.
    static void CleanContentContainer(platform::Node* contentContainer);
    // Logs "name: [ a b c ]".
    template <class Seq>
    static void DebugArray(const Seq& arr, std::string_view arrName);
    static float PointXZDistance(const platform::Vec3& point1, const platform::Vec3& point2);
    // Angle of p31 -> p32 in the x-z (x-y) plane, degrees in (-180, 180].
    static float PointToAngleXZ(const platform::Vec3& p31, const platform::Vec3& p32);
    static float PointToAngleXY(const platform::Vec3& p31, const platform::Vec3& p32);
    // Whether a viewport touch lies in the top band of the screen (unused by the game).
    static bool ScreenUpTouchBan(const platform::Vec2& touchPos, float screenTop);

private:
    static void LogArray(std::string_view arrName, const std::vector<std::string>& items);
};

namespace detail {
std::string ElementText(const std::string& v);
std::string ElementText(const char* v);
std::string ElementText(double v);  // shortest form: 1.5, not 1.500000
std::string ElementText(float v);   // shortest as a float: 0.1f is 0.1
template <class T>
std::string ElementText(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_same_v<T, float>) {
        return ElementText(static_cast<float>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        return ElementText(static_cast<double>(v));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(v);
    } else {
        return std::string(v);
    }
}
}  // namespace detail

template <class Seq>
void G::DebugArray(const Seq& arr, std::string_view arrName) {
    std::vector<std::string> items;
    for (const auto& e : arr) items.push_back(detail::ElementText(e));
    LogArray(arrName, items);
}

}  // namespace game
