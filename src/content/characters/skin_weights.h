#pragma once
// Skin weights of the customers' meshes, worker-thread safe: the kit's influence groups
// (named after bones) turned into the mesh's skin channels, and weights given by a
// function of the rest position for parts that are not implicit body parts (skirts,
// hair, shoes).
#include <functional>
#include <string>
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

// Coarser copies of a skinned part, one per error (metres, finest first), added as parts
// named "<part>.LOD<error in micrometres>" ("Body.LOD1500") after the model's last part,
// with the part's place, surfaces, bones and skin (CoarserMesh, mesh_lod.h). A figure
// dressed from the model draws them through a MeshLod on the part's node instead of
// giving them nodes of their own. A level that would save little is left out. Returns
// how many were added.
// keepSubMesh: a submesh every level copies whole (the worn shoe's painted leather).
int AddCoarseLevels(platform::model::Model& model, const std::string& part,
                    const std::vector<float>& errors, int keepSubMesh = -1);
// "Body.LOD1500" gives 0.0015 (metres) and sets base to "Body"; 0 for any other name.
float IsCoarseLevel(const std::string& partName, std::string* base = nullptr);

}  // namespace content::characters
