#pragma once
// The colours offered in the colour painting state (a data asset set on the colour buttons).
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace game {

struct ColorInfo {
    std::string name;
    platform::Color color = platform::Color::White();
};

struct ColorTable {
    std::vector<ColorInfo> colorInfoList;

    int Count() const { return static_cast<int>(colorInfoList.size()); }
    const ColorInfo* GetColorInfo(int idx) const {
        return idx >= 0 && idx < Count() ? &colorInfoList[static_cast<size_t>(idx)] : nullptr;
    }
    const ColorInfo* FindColorWithName(const std::string& name) const {
        for (const ColorInfo& info : colorInfoList)
            if (info.name == name) return &info;
        return nullptr;
    }
};

}  // namespace game
