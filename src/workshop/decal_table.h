#pragma once
// The decals offered in the decal painting state (a data asset set on the decal buttons).
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace game {

struct DecalInfo {
    std::string name;
    platform::TexturePtr texture;  // the decal, also its button's icon
};

struct DecalTable {
    std::vector<DecalInfo> decalInfoList;

    int Count() const { return static_cast<int>(decalInfoList.size()); }
    const DecalInfo* GetDecalInfo(int idx) const {
        return idx >= 0 && idx < Count() ? &decalInfoList[static_cast<size_t>(idx)] : nullptr;
    }
    const DecalInfo* FindDecalWithName(const std::string& name) const {
        for (const DecalInfo& info : decalInfoList)
            if (info.name == name) return &info;
        return nullptr;
    }
};

}  // namespace game
