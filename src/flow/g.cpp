/*
 * Backs the static helpers of G: access to the single data store, short texts for numbers and
 * times, a random draw, plane geometry and array logging. The store sits in a function-local slot
 * that dc() fills on demand; a process reset hook empties the slot, and the next dc() call builds
 * a new store.
 */
#include "flow/g.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "data/data_center.h"
#include "platform/camera/camera.h"
#include "platform/core/compat.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/process.h"

namespace game {
namespace {

std::unique_ptr<DataCenter>& DcSlot() {
    static std::unique_ptr<DataCenter> dc;
    return dc;
}

// "{0:0.0}" of a float: the value is first taken to 7 significant digits, then rounded to
// one decimal with halves away from zero (so 1.05f, stored as 1.0499999, reads "1.1").
std::string OneDecimal(float value) {
    char digits[32];
    // For 1.5 this writes 1.500000e+00: the point is at index 1, the exponent's sign at index 9.
    std::snprintf(digits, sizeof digits, "%.6e", static_cast<double>(std::fabs(value)));
    // digits: d.dddddde[+-]XX
    std::string mant = std::string(1, digits[0]) + std::string(digits + 2, 6);
    int exp = std::atoi(digits + 9);
    // Scale to an integer count of tenths: mant * 10^(exp - 6 + 1).
    int shift = exp - 5;
    long long tenths;
    if (shift >= 0) {
        tenths = std::atoll(mant.c_str());
        for (int i = 0; i < shift; ++i) tenths *= 10;
    } else if (-shift > 7) {
        // Here the value is below 0.01, too small to round up to a tenth.
        tenths = 0;
    } else {
        // Whole holds the tenths and next the first digit cut off. For 1.05f mant is 1050000 and
        // shift -5, so whole is 10, next is 5, and 11 tenths result.
        std::string whole = mant.substr(0, 7 + shift);
        char next = mant[7 + shift];
        tenths = whole.empty() ? 0 : std::atoll(whole.c_str());
        if (next >= '5') ++tenths;
    }
    std::string text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    // The sign is dropped when the result rounds to zero, so -0.04 reads "0.0".
    return (value < 0 && tenths != 0 ? "-" : "") + text;
}

std::string TwoDigits(int v) {
    char buf[16];
    if (v < 0)
        std::snprintf(buf, sizeof buf, "-%02d", -v);
    else
        std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

}  // namespace

DataCenter& G::dc() {
    auto& slot = DcSlot();
    if (!slot) {
        slot = std::make_unique<DataCenter>();
        platform::AddProcessReset(&DcSlot(), [] { DcSlot().reset(); });
    }
    return *slot;
}

std::string G::FormatNum(int num) {
    // Negative numbers leave here too, unshortened. The limits are inclusive: 1000 stays "1000",
    // while 1001 becomes "1.0K" and 1500 "1.5K".
    if (num <= 1000) return std::to_string(num);
    if (num <= 1000000) return OneDecimal(static_cast<float>(num) / 1000.f) + "K";
    if (num <= 1000000000) return OneDecimal(static_cast<float>(num) / 1000000.f) + "M";
    return OneDecimal(static_cast<float>(num) / 1000000000.f) + "B";
}

std::string G::FormatTime(int num) {
    return TwoDigits(num / 60) + ":" + TwoDigits(num % 60);
}

bool G::Guess(float probability) {
    return platform::GetRandom().Range(0.f, 1.f) > 1.f - probability;
}

void G::CleanContentContainer(platform::Node* contentContainer) {
    if (!contentContainer) return;
    // Counting forward reaches each child only if Destroy leaves the child list unchanged until
    // the loop ends.
    for (size_t i = 0; i < contentContainer->ChildCount(); ++i)
        platform::Destroy(contentContainer->GetChild(i));
}

// Height is ignored: from (0,0,0) to (3,9,4) the distance is 5.
float G::PointXZDistance(const platform::Vec3& point1, const platform::Vec3& point2) {
    float dx = point1.x - point2.x;
    float dz = point1.z - point2.z;
    return std::sqrt(dx * dx + dz * dz);
}

float G::PointToAngleXZ(const platform::Vec3& p31, const platform::Vec3& p32) {
    // Zero degrees points along +x and 90 along +z.
    return std::atan2(p32.z - p31.z, p32.x - p31.x) * 180.f / 3.1415927f;
}

float G::PointToAngleXY(const platform::Vec3& p31, const platform::Vec3& p32) {
    return std::atan2(p32.y - p31.y, p32.x - p31.x) * 180.f / 3.1415927f;
}

bool G::ScreenUpTouchBan(const platform::Vec2& touchPos, float screenTop) {
    platform::Camera* cam = platform::Camera::Main();
    if (!cam) {
        platform::Log("ScreenUpTouchBan: no main camera");
        return false;
    }
    platform::Vec3 screen = cam->ViewportToScreenPoint(platform::Vec3(touchPos, 0));
    return screen.y > 1.f - screenTop;
}

void G::LogArray(std::string_view arrName, const std::vector<std::string>& items) {
    std::string text(arrName);
    if (!arrName.empty()) text += ": ";
    text += "[ ";
    for (auto& s : items) text += s + " ";
    text += "]";
    platform::Log(text);
}

namespace detail {
std::string ElementText(const std::string& v) {
    return v;
}
std::string ElementText(const char* v) {
    // Building a std::string from a null pointer is undefined, so null becomes empty text.
    return v ? v : "";
}
std::string ElementText(double v) {
    return platform::ShortestText(v);
}
std::string ElementText(float v) {
    return platform::ShortestText(v);
}
}  // namespace detail

}  // namespace game
