#pragma once
// The chisels offered in the turning state (a data asset set on the chisel buttons).
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "platform/resources/resources.h"

namespace game {

struct ChiselInfo {
    std::string name;
    platform::TexturePtr buttonTexture;  // the button's icon
    platform::Template prefab;           // the chisel, made by the turning state
};

struct ChiselTable {
    std::vector<ChiselInfo> chiselInfos;

    int Count() const { return static_cast<int>(chiselInfos.size()); }
    // Entry idx, or null outside the table.
    const ChiselInfo* GetChiselInfoAtIndex(int idx) const {
        return idx >= 0 && idx < Count() ? &chiselInfos[static_cast<size_t>(idx)] : nullptr;
    }
    const ChiselInfo* FindChiselInfoWithName(const std::string& name) const {
        for (const ChiselInfo& info : chiselInfos)
            if (info.name == name) return &info;
        return nullptr;
    }
};

}  // namespace game
