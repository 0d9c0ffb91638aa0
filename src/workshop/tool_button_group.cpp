/*
 * Connects a container's child buttons to the table entries of a derived class, which keeps the
 * records and acts on the choice.
 */
#include "workshop/tool_button_group.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace game {

void ToolButtonGroup::Awake() {
    platform::Node* container = GetNode();
    const int n = std::min(static_cast<int>(container->ChildCount()), TableCount());
    // The listener holds a Ref instead of a bare pointer and looks the group up at each click, so
    // a click after the group is gone does nothing.
    platform::Ref<ToolButtonGroup> self(this);
    for (int i = 0; i < n; ++i) {
        platform::Node* child = container->GetChild(static_cast<size_t>(i));
        auto* layout = child->GetComponent<platform::ui::Image>();
        platform::ui::Image* icon = child->ChildCount() > 0
                                        ? child->GetChild(0)->GetComponent<platform::ui::Image>()
                                        : nullptr;
        AddButton(i, layout, icon);
        if (auto* button = child->GetComponent<platform::ui::Button>()) {
            button->onClick.AddListener([self, i] {
                if (ToolButtonGroup* g = self.Get()) g->SelectButton(i);
            });
        }
    }
}

void ToolButtonGroup::OnEnable() {
    SelectButton(0);
}

void ToolButtonGroup::SelectButton(int idx) {
    const int count = RecordCount();
    for (int i = 0; i < count; ++i)
        if (platform::ui::Image* image = LayoutImage(i)) image->color = kDimmed;
    // An index outside the records leaves every button dimmed and chooses nothing; this also
    // covers an empty group, where OnEnable still asks for 0.
    if (idx < 0 || idx >= count) return;
    if (platform::ui::Image* image = LayoutImage(idx)) image->color = platform::Color::White();
    Choose(idx);
}

}  // namespace game
