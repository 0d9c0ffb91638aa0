#pragma once
// Scene references that every workshop level start uses.
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/render/texture.h"

namespace game {

class LevelStartValueCache : public platform::Component {
public:
    platform::Ref<platform::Node> targetSpawnTransform;  // workpiece's place at a level start
    platform::Ref<platform::Node> chiselSpawnTransform;  // the first chisel's place; reset
    platform::TexturePtr painterTexture;                  // the brush of colour painting
};

}  // namespace game
