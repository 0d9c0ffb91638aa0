#pragma once
// Counts a paintable texture's surface texels by their nearest reference colour (squared
// RGBA distance in bytes; a tie goes to the earlier reference). Counts follow each stroke
// from the texels it changed, so a stroke costs its own area; a full recount runs only
// when the layout, the mask or a reference colour changed (the latter is noticed on the
// next read). Either way the counts equal a fresh recount exactly.
#include <array>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/paint/paintable_texture.h"
#include "platform/paint/reference_color.h"
#include "platform/render/texture.h"

namespace platform::paint {

class ColorCounter : public Component {
public:
    ColorCounter() { cache.fill({0, -2}); }

    // Empty: the paintable texture on this node.
    Ref<PaintableTexture> paintable;
    std::vector<Ref<ReferenceColor>> references;
    // Counting mask at the same texture coordinates: only texels whose mask texel has red
    // above one half count. Null: every surface texel counts. Set it before the first read
    // or call MarkStale after.
    TexturePtr countingMask;

    void OnEnable() override;
    void OnDisable() override;

    // Texels counted (the surface, inside the mask).
    int Total() const;
    // Texels nearest to `ref`; 0 when it is not one of `references`.
    int Count(const ReferenceColor* ref) const;
    // Count of references[index]; 0 out of range.
    int CountAt(size_t index) const;

    // Counts every texel again (what the incremental counts must always equal).
    void Recount() const;
    // The next read recounts (after changing the mask or the references list).
    void MarkStale() const { stale = layoutStale = true; }

private:
    friend class PaintableTexture;
    PaintableTexture* Target() const;
    // Brings the counts up to date with the layout and the reference colours.
    void Refresh() const;
    void Apply(std::span<const TexelChange> changed);
    // The cache first: texels come in few colours.
    int Nearest(PackedColor c) const {
        const CacheSlot& slot = cache[(c * 2654435761u) >> (32 - kCacheBits)];
        return slot.index != -2 && slot.color == c ? slot.index : NearestSlow(c);
    }
    int NearestSlow(PackedColor c) const;

    mutable bool stale = true;        // counts need a recount
    mutable bool layoutStale = true;  // the countable texels need taking again
    mutable uint64_t builtFor = 0;    // paintable's BuildCount the layout was taken from
    mutable const PaintableTexture* builtFrom = nullptr;
    mutable std::vector<uint32_t> countable;   // pixel indices
    mutable std::vector<uint8_t> countedPixel;  // per pixel: 1 when counted
    mutable std::vector<PackedColor> refColors;
    mutable std::vector<uint8_t> refLive;  // 0 where the reference was destroyed
    mutable std::vector<int> perRef;
    mutable int total = 0;
    // Texels come in few colours: a small cache of colour -> nearest reference.
    struct CacheSlot {
        PackedColor color;
        int index;  // -1: no reference, -2: empty slot
    };
    // A stroke's soft edge leaves many blends of two colours: room for them.
    static constexpr int kCacheBits = 12;
    mutable std::array<CacheSlot, size_t(1) << kCacheBits> cache;
    mutable Ref<PaintableTexture> attached;
};

}  // namespace platform::paint
