#pragma once
// What the chisel, colour and decal button groups share. The group sits on a container
// whose children are the buttons: each child's image is the button's background, the
// image of the child's first child its icon. When created, the first min(children, table
// entries) children get their icon and a click listener; each time the group is shown it
// selects its first button, so every state begins with the table's first entry.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::ui {
class Image;
}

namespace game {

class ToolButtonGroup : public platform::Component {
public:
    static constexpr platform::Color kDimmed{0.35f, 0.35f, 0.35f, 0.6f};

    // Dims every button, lights button idx and hands its entry to the current state.
    void SelectButton(int idx);

    void Awake() override;
    void OnEnable() override;

protected:
    virtual int TableCount() const = 0;
    // Sets button i's icon from table entry i and appends its record.
    virtual void AddButton(int i, platform::ui::Image* layout, platform::ui::Image* icon) = 0;
    virtual int RecordCount() const = 0;
    virtual platform::ui::Image* LayoutImage(int i) const = 0;
    // Hands record idx's value on (SetChisel, SetColor or SetDecal).
    virtual void Choose(int idx) = 0;
};

}  // namespace game
