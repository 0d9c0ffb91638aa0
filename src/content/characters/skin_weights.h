#pragma once
// Skin weights of the customers' meshes, worker-thread safe: the kit's influence groups
// (named after bones) turned into the mesh's skin channels, and weights given by a
// function of the rest position for parts that are not implicit body parts (skirts,
// hair, shoes).
#include <functional>
#include <vector>

#include "platform/model/model_library.h"
#include "platform/model/shape.h"
#include "platform/render/skinning.h"

namespace content::characters {

// Sets a shape's influences from a function of each vertex's rest position (groups are
// the bone names, see rig.h); at most four, normalised, as the kit keeps them.
void WeighBy(platform::model::Shape& shape,
             const std::function<std::vector<platform::BoneInfluence>(platform::Vec3)>& weigh);

// Fills a part's mesh skin channels from its influence groups (each group a bone name;
// unnamed or unknown groups fall back to `fallbackBone`) and skins it to every bone of
// the rig. The model's bones must be parts named after them, at rest.
void SkinPart(platform::model::Model& model, int part, int fallbackBone);

}  // namespace content::characters
