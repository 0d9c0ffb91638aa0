/*
 * Keeps a renderer's material slots and swaps a shared material for a private copy the first time
 * it is asked for. The raw addresses in owned mark which slots already hold such copies. Code that
 * replaces a slot must also update owned, or a new material at a reused address would pass for a
 * private copy.
 */
#include "platform/render/renderer.h"

#include <algorithm>

namespace platform {

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    slots = std::move(materials);
    owned.clear();
}

MaterialPtr Renderer::SharedMaterial() const {
    return slots.empty() ? nullptr : slots[0];
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (slots.empty())
        slots.push_back(std::move(material));
    else
        slots[0] = std::move(material);
    // A material put in by hand is shared again; forget the instance it replaced.
    std::erase_if(owned, [&](const Material* m) {
        return std::none_of(slots.begin(), slots.end(), [&](auto& s) { return s.get() == m; });
    });
}

// Needs slot < slots.size(). Because m refers to the slot itself, assigning the copy replaces the
// shared pointer there, and a second call returns that same copy.
MaterialPtr Renderer::InstanceOf(size_t slot) {
    MaterialPtr& m = slots[slot];
    if (!m) return nullptr;
    if (std::find(owned.begin(), owned.end(), m.get()) == owned.end()) {
        auto copy = std::make_shared<Material>(*m);
        copy->name = m->name + " (Instance)";
        m = std::move(copy);
        owned.push_back(m.get());
    }
    return m;
}

MaterialPtr Renderer::GetMaterial() {
    return slots.empty() ? nullptr : InstanceOf(0);
}

std::vector<MaterialPtr> Renderer::GetMaterials() {
    for (size_t i = 0; i < slots.size(); ++i) InstanceOf(i);
    return slots;
}

void Renderer::SetMaterials(std::vector<MaterialPtr> materials) {
    slots = std::move(materials);
    owned.clear();
    for (auto& m : slots)
        if (m) owned.push_back(m.get());
}

}  // namespace platform
