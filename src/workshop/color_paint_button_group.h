#pragma once
// The colour buttons of the colour painting state: a choice becomes the painter's colour.
#include <memory>
#include <vector>

#include "workshop/color_table.h"
#include "workshop/tool_button_group.h"

namespace game {

struct ColorButtonData {
    platform::Ref<platform::ui::Image> layoutImage;
    platform::Color color = platform::Color::White();
};

class ColorPaintButtonGroup : public ToolButtonGroup {
public:
    std::shared_ptr<const ColorTable> colorTable;
    std::vector<ColorButtonData> colorButtonDatas;

    // Sets the colour state's painter colour; nothing in any other state.
    static void SetColor(platform::Color color);

protected:
    int TableCount() const override { return colorTable ? colorTable->Count() : 0; }
    void AddButton(int i, platform::ui::Image* layout, platform::ui::Image* icon) override;
    int RecordCount() const override { return static_cast<int>(colorButtonDatas.size()); }
    platform::ui::Image* LayoutImage(int i) const override;
    void Choose(int idx) override;
};

}  // namespace game
