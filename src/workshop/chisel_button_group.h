#pragma once
// The chisel buttons of the turning state: a choice replaces the chisel in use.
#include <memory>
#include <vector>

#include "platform/resources/resources.h"
#include "workshop/chisel_table.h"
#include "workshop/tool_button_group.h"

namespace game {

struct ChiselButtonData {
    platform::Ref<platform::ui::Image> layoutImage;
    platform::Template chiselPrefab;
};

class ChiselButtonGroup : public ToolButtonGroup {
public:
    std::shared_ptr<const ChiselTable> chiselTabel;
    std::vector<ChiselButtonData> chiselButtonDatas;

    // Replaces the turning state's chisel; nothing in any other state.
    static void SetChisel(const platform::Template& chiselPrefab);

protected:
    int TableCount() const override { return chiselTabel ? chiselTabel->Count() : 0; }
    void AddButton(int i, platform::ui::Image* layout, platform::ui::Image* icon) override;
    int RecordCount() const override { return static_cast<int>(chiselButtonDatas.size()); }
    platform::ui::Image* LayoutImage(int i) const override;
    void Choose(int idx) override;
};

}  // namespace game
