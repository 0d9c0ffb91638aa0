#pragma once
// The decal buttons of the decal painting state: a choice becomes the painter's brush.
#include <memory>
#include <vector>

#include "workshop/decal_table.h"
#include "workshop/tool_button_group.h"

namespace game {

struct DecalButtonData {
    platform::Ref<platform::ui::Image> layoutImage;
    platform::TexturePtr texture;
};

class DecalPaintButtonGroup : public ToolButtonGroup {
public:
    std::shared_ptr<const DecalTable> decalTable;
    std::vector<DecalButtonData> decalButtonDatas;

    // Sets the decal state's painter brush; nothing in any other state.
    static void SetDecal(platform::TexturePtr texture);

protected:
    int TableCount() const override { return decalTable ? decalTable->Count() : 0; }
    void AddButton(int i, platform::ui::Image* layout, platform::ui::Image* icon) override;
    int RecordCount() const override { return static_cast<int>(decalButtonDatas.size()); }
    platform::ui::Image* LayoutImage(int i) const override;
    void Choose(int idx) override;
};

}  // namespace game
