/*
 * Runs the UI for the registered canvases: layout, drawing, hit testing and pointer routing.
 * Drawing and hit testing first call Layout(), then walk each canvas's node tree in the same order
 * with an Inherited value passed down by copy, so the last match of a hit test is the graphic
 * drawn on top. ProcessPointers() turns a frame's touches, or the mouse when there are none, into
 * down, held and up calls. These share the pressed map, which ties a pointer to the button it went
 * down on until release or cancel.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

namespace {

// What a subtree inherits while it is drawn or hit-tested.
struct Inherited {
    Mat4 parentWorld{1.f};  // local-to-window of the parent node
    Mat4 pressAdjust{1.f};  // window-space scale of held buttons around their pivots
    Color tint = Color::White();
    bool blocksRaycasts = true;
};

// The starting state for a canvas: its node's parent transform.
Inherited Root(const Canvas& canvas) {
    // Starts from the parent's transform, not the canvas node's own, because Draw() and Ray()
    // multiply in each node's LocalMatrix() themselves, the canvas included.
    Inherited st;
    if (Node* parent = canvas.GetNode()->Parent()) st.parentWorld = parent->LocalToWorld();
    return st;
}

// Folds a node's group and button into the state for its graphics and children. The press scale
// stays apart from parentWorld, which Ray() uses too, so a held button shrinks or grows on screen
// while its hit area keeps its size.
Inherited Enter(const Node& node, const Mat4& world, Inherited st) {
    if (auto* group = node.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25.
        st.tint.a *= Clamp01(group->alpha);
        st.blocksRaycasts = st.blocksRaycasts && group->blocksRaycasts;
    }
    if (auto* button = node.GetComponent<Button>(); button && button->Enabled()) {
        if (!button->IsInteractable()) st.tint = Multiply(st.tint, button->disabledTint);
        // The product below takes a window point into the button's space, scales it about the
        // origin there and takes it back. Being in window space, it applies unchanged to
        // everything under the button, and nested held buttons combine their scales.
        float k = button->VisualScale();
        if (k != 1)
            st.pressAdjust =
                st.pressAdjust * world * glm::scale(Mat4(1.f), Vec3(k, k, 1)) * glm::inverse(world);
    }
    st.parentWorld = world;
    return st;
}

template <class F>
void ForEachGraphic(const Node& node, F&& f) {
    for (auto& c : node.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !g->IsDestroying() && g->Enabled())
            f(*g);
}

// Draws the node's own graphics, then its children in order, so children cover their parent and
// later siblings cover earlier ones. Ray() must keep this order. Nested canvases are drawn by this
// walk as part of their outer canvas.
void Draw(const Node& node, Inherited st, const Canvas& canvas, UIMeshWriter& out) {
    if (!node.ActiveInHierarchy()) return;
    Mat4 world = st.parentWorld * LocalMatrix(node);
    st = Enter(node, world, st);
    // A faded-out subtree draws nothing: its alpha multiplies down.
    if (!(st.tint.a > 0)) return;
    ForEachGraphic(node, [&](Graphic& g) {
        RectTransform* rt = g.GetRectTransform();
        if (!rt) return g.ReportMissingRect();
        out.SetTransform(st.pressAdjust * world);
        out.SetTint(st.tint);
        g.Populate(out, rt->LocalRect(), canvas);
    });
    for (size_t i = 0; i < node.ChildCount(); ++i) Draw(*node.GetChild(i), st, canvas, out);
}

// Leaves the last match in hit and keeps walking after one is found, since a later graphic lies on
// top. Tint and alpha play no part here.
void Ray(const Node& node, Inherited st, Vec2 point, Graphic*& hit) {
    if (!node.ActiveInHierarchy()) return;
    if (auto* group = node.GetComponent<CanvasGroup>(); group && group->Enabled())
        st.blocksRaycasts = st.blocksRaycasts && group->blocksRaycasts;
    // Cuts off the whole subtree, so a group further down cannot turn raycasts back on.
    if (!st.blocksRaycasts) return;
    Mat4 world = st.parentWorld * LocalMatrix(node);
    ForEachGraphic(node, [&](Graphic& g) {
        if (!g.raycastTarget) return;
        RectTransform* rt = g.GetRectTransform();
        if (rt && RectContainsScreenPoint(world, rt->LocalRect(), point))
            hit = &g;  // later drawn is on top
    });
    st.parentWorld = world;
    for (size_t i = 0; i < node.ChildCount(); ++i) Ray(*node.GetChild(i), st, point, hit);
}

// Climbs from the hit graphic to the nearest active button, so a label or icon inside a button
// presses it. The canvas node itself is still checked before the climb stops there; a nested
// canvas does not stop it.
Button* OwningButton(Graphic& g) {
    for (Node* n = g.GetNode(); n; n = n->Parent()) {
        if (auto* b = n->GetComponent<Button>(); b && b->IsActiveAndEnabled()) return b;
        if (auto* c = n->GetComponent<Canvas>(); c && !c->IsNested()) break;
    }
    return nullptr;
}

}  // namespace

UISystem::UISystem() {
    // Looked up per call: the input may outlive this system across an engine reset.
    Engine::Get().GetInput().SetUIHitTest([](Vec2 p) {
        auto* ui = Engine::Get().FindSystem<UISystem>();
        return ui && ui->IsOverInteractable(p);
    });
}

UISystem::~UISystem() = default;

void UISystem::AddCanvas(Canvas* canvas) {
    for (auto& c : canvases)
        if (c.Get() == canvas) return;
    canvases.push_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    // Also drops references whose canvas is already gone.
    std::erase_if(canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

// Nested canvases are left out because the walk of their outer canvas reaches them; listing them
// would draw them twice. Draw lists use this order and Raycast() runs it backwards.
std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (auto& ref : canvases)
        if (Canvas* c = ref.Get();
            c && !c->IsDestroying() && c->IsActiveAndEnabled() && !c->IsNested())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->Id() < b->Id();
    });
    return out;
}

void UISystem::Layout() {
    const auto sorted = SortedCanvases();
    std::vector<std::pair<const Canvas*, Rect>> now;
    now.reserve(sorted.size());
    for (Canvas* c : sorted) {
        // Must come before LocalRect() is read, so that the comparison below sees the size for the
        // current window.
        c->ApplyScreenTransform();  // a canvas under a moving node follows it every time
        now.emplace_back(c, c->LocalRect());
    }
    // With nothing changed a sync writes nothing: nodes moved directly (tweens) are adopted
    // by AnchoredPosition() as well as by the sync.
    if (laidStructure == Node::StructureVersion() && laidLayout == RectTransform::LayoutVersion() &&
        now == laidCanvases)
        return;
    for (Canvas* c : sorted) SyncRectsBelow(c->GetNode());
    // Versions are read after the sync, so a change counted during the sync itself does not force
    // another one on the next call.
    laidStructure = Node::StructureVersion();
    laidLayout = RectTransform::LayoutVersion();
    laidCanvases = std::move(now);
}

// The returned pointers refer to lists owned by the canvases, which are cleared and refilled on
// each call.
std::vector<const UIDrawList*> UISystem::BuildDrawLists() {
    Layout();
    std::vector<const UIDrawList*> lists;
    for (Canvas* c : SortedCanvases()) {
        UIDrawList& list = c->MutableDrawList();
        list.Clear();
        list.sortingOrder = c->sortingOrder;
        UIMeshWriter writer(list);
        Draw(*c->GetNode(), Root(*c), *c, writer);
        lists.push_back(&list);
    }
    return lists;
}

Graphic* UISystem::Raycast(Vec2 screenPoint) {
    Layout();
    auto sorted = SortedCanvases();
    // Topmost canvas first: the first one with a hit ends the search, and canvases below it are
    // not asked.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        Graphic* hit = nullptr;
        Ray(*(*it)->GetNode(), Root(**it), screenPoint, hit);
        if (hit) return hit;
    }
    return nullptr;
}

// Only the topmost graphic counts. If it belongs to no button, or to one that is not interactable,
// the answer is null even when a usable button lies beneath.
Button* UISystem::ButtonAt(Vec2 screenPoint) {
    Graphic* hit = Raycast(screenPoint);
    if (!hit) return nullptr;
    Button* b = OwningButton(*hit);
    return b && b->IsInteractable() ? b : nullptr;
}

void UISystem::ProcessPointers() {
    uint64_t frame = Engine::Get().GetTime().frameCount;
    // A second call in the same frame would deliver the same events twice.
    if (frame == processedFrame) return;
    processedFrame = frame;

    Input& in = Engine::Get().GetInput();
    // Pointer ids heard from this frame; whatever is in pressed but not here gets cancelled at the
    // end.
    std::set<int> live;
    if (in.TouchCount() > 0) {
        for (const Touch& t : in.Touches()) {
            live.insert(t.fingerId);
            switch (t.phase) {
                case TouchPhase::Began:
                    PointerDown(t.fingerId, t.position);
                    break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    PointerHeld(t.fingerId, t.position);
                    break;
                case TouchPhase::Ended:
                    PointerUp(t.fingerId, t.position, false);
                    break;
                case TouchPhase::Canceled:
                    PointerUp(t.fingerId, t.position, true);
                    break;
            }
        }
    } else {
        // The mouse counts only while no finger touches (a mouse may also arrive as finger 0).
        Vec2 pos = in.MousePosition();
        if (in.GetMouseButtonDown(0)) {
            PointerDown(kMousePointerId, pos);
            live.insert(kMousePointerId);
        } else if (in.GetMouseButton(0)) {
            PointerHeld(kMousePointerId, pos);
            live.insert(kMousePointerId);
        } else if (in.GetMouseButtonUp(0)) {
            PointerUp(kMousePointerId, pos, false);
        }
    }
    // Pointers that vanished without a release (input cleared, focus lost) click nothing.
    std::vector<int> gone;
    // Ids are collected first because PointerUp() erases from pressed, which would invalidate this
    // loop's iterator.
    for (auto& [id, ref] : pressed)
        if (!live.count(id)) gone.push_back(id);
    // The empty position is never looked at, since a cancelled release skips the ButtonAt() test.
    for (int id : gone) PointerUp(id, {}, true);
}

void UISystem::PointerDown(int pointerId, Vec2 pos) {
    // A press still recorded under this id missed its release, so it is cancelled before the new
    // one starts.
    if (pressed.count(pointerId)) PointerUp(pointerId, pos, true);
    Button* b = ButtonAt(pos);
    // A press that starts off a button is not recorded, so sliding onto one later does nothing.
    if (!b) return;
    pressed[pointerId] = b;
    b->pressed = true;
    b->pointerOver = true;
}

void UISystem::PointerHeld(int pointerId, Vec2 pos) {
    auto it = pressed.find(pointerId);
    if (it == pressed.end()) return;
    Button* b = it->second.Get();
    // Disabled or hidden while held: this press is over.
    if (!b || !b->pressed) {
        pressed.erase(it);
        return;
    }
    // Sliding off clears pointerOver but keeps the press, so sliding back before release can still
    // click.
    b->pointerOver = ButtonAt(pos) == b;
}

void UISystem::PointerUp(int pointerId, Vec2 pos, bool canceled) {
    auto it = pressed.find(pointerId);
    if (it == pressed.end()) return;
    Button* b = it->second.Get();
    // Erased before the stillHeld loop, so that loop sees other pointers only. With two fingers on
    // one button, lifting the first leaves it pressed by the second.
    pressed.erase(it);
    if (!b) return;
    bool wasPressed = b->pressed;  // false once the button was disabled or hidden meanwhile
    bool stillHeld = false;
    for (auto& [id, ref] : pressed) stillHeld = stillHeld || ref.Get() == b;
    b->pressed = stillHeld && wasPressed;
    if (!b->pressed) b->pointerOver = false;
    // A click needs the release over the same button that took the press. Click() comes last
    // because its handler may change the UI; b and pressed are not used here afterwards.
    if (wasPressed && !canceled && ButtonAt(pos) == b) b->Click();
}

// Gives an empty list when no UISystem exists.
std::vector<const UIDrawList*> CollectUIDrawLists() {
    auto* ui = Engine::Get().FindSystem<UISystem>();
    return ui ? ui->BuildDrawLists() : std::vector<const UIDrawList*>{};
}

}  // namespace platform::ui
