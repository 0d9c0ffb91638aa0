/*
 * Counts how many surface texels of a paintable texture lie nearest to each reference colour.
 * Reads go through Refresh, which compares the target, its build count and the reference colours
 * with what was last counted and calls Recount only when something differs. Between recounts,
 * Apply shifts the counts by the texels a stroke changed. Two flags carry the state: stale asks
 * for a new tally, layoutStale also for a new list of texels that count.
 */
#include "platform/paint/color_counter.h"

#include <algorithm>
#include <cstring>

#include "platform/core/node.h"
#include "platform/paint/paint_system.h"

namespace platform::paint {

namespace {

// Squared distance over all four bytes, alpha included; at most 4 * 255 * 255 = 260100, so an int
// holds it.
int Distance2(PackedColor a, PackedColor b) {
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int x = int((a >> shift) & 255) - int((b >> shift) & 255);
        d += x * x;
    }
    return d;
}


}  // namespace

void ColorCounter::OnEnable() {
    auto& list = PaintSystem::Get().counters;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // Attaches at once, so strokes made before the first read are heard too.
    Refresh();
}

void ColorCounter::OnDisable() {
    auto& list = PaintSystem::Get().counters;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (PaintableTexture* p = attached.Get()) p->Detach(this);
    attached.Reset();
}

PaintableTexture* ColorCounter::Target() const {
    if (PaintableTexture* p = paintable.Get()) return p;
    return GetNode()->GetComponent<PaintableTexture>();
}

int ColorCounter::Total() const {
    Refresh();
    return total;
}

int ColorCounter::Count(const ReferenceColor* ref) const {
    if (!ref) return 0;
    Refresh();
    // If a reference is listed twice, the first entry answers. NearestSlow also gives ties to the
    // lowest index, so that entry holds the whole count.
    for (size_t i = 0; i < references.size(); ++i)
        if (references[i].Get() == ref) return perRef[i];
    return 0;
}

int ColorCounter::CountAt(size_t index) const {
    Refresh();
    return index < perRef.size() ? perRef[index] : 0;
}

int ColorCounter::NearestSlow(PackedColor c) const {
    CacheSlot& slot = cache[(c * 2654435761u) >> (32 - kCacheBits)];
    int best = -1, bestD = 0;
    for (size_t i = 0; i < refColors.size(); ++i) {
        if (!refLive[i]) continue;
        int d = Distance2(c, refColors[i]);
        if (best < 0 || d < bestD) {
            best = int(i);
            bestD = d;
        }
    }
    // Remembers -1 (no live reference) as well, which is why Recount marks emptied slots with -2.
    slot = {c, best};
    return best;
}

void ColorCounter::Refresh() const {
    PaintableTexture* target = Target();
    if (target != attached.Get()) {
        // Reads may re-attach: the counts are a cache of the texture, not the counter's state.
        auto* self = const_cast<ColorCounter*>(this);
        if (PaintableTexture* old = attached.Get()) old->Detach(self);
        attached.Reset();
        // Only a live counter hears strokes; a detached one recounts on every read.
        if (target && IsActiveAndEnabled()) {
            target->Attach(self);
            attached = target;
        }
        stale = layoutStale = true;
    }
    // Reference colours are read every time: a changed one means a recount.
    bool refsChanged = refColors.size() != references.size();
    if (!refsChanged)
        for (size_t i = 0; i < references.size(); ++i) {
            const ReferenceColor* r = references[i].Get();
            if (uint8_t(r != nullptr) != refLive[i] || (r && Pack(r->color) != refColors[i])) {
                refsChanged = true;
                break;
            }
        }
    if (refsChanged) {
        // A missing reference keeps its place with refLive 0, so indices stay in step with
        // references and perRef.
        refColors.assign(references.size(), 0);
        refLive.assign(references.size(), 0);
        for (size_t i = 0; i < references.size(); ++i)
            if (const ReferenceColor* r = references[i].Get()) {
                refColors[i] = Pack(r->color);
                refLive[i] = 1;
            }
        stale = true;
    }
    if (!target || !target->IsBuilt()) {
        countable.clear();
        countedPixel.clear();
        builtFrom = nullptr;
        total = 0;
        perRef.assign(references.size(), 0);
        // Staying stale makes Apply ignore strokes and the first read after a build count from
        // scratch.
        stale = layoutStale = true;
        return;
    }
    if (builtFrom != target || builtFor != target->BuildCount()) stale = layoutStale = true;
    if (stale) Recount();
}

void ColorCounter::Recount() const {
    PaintableTexture* target = Target();
    // Remembered answers hold only for the reference colours they were found with.
    for (auto& slot : cache) slot.index = -2;
    perRef.assign(references.size(), 0);
    if (!target || !target->IsBuilt()) {
        total = 0;
        return;
    }
    const Texture& tex = *target->GetTexture();
    if (layoutStale || builtFrom != target || builtFor != target->BuildCount()) {
        // The layout: surface texels inside the mask.
        countable = target->SurfacePixels();
        if (countingMask) {
            const int w = tex.Width(), h = tex.Height();
            const Texture& mask = *countingMask;
            std::erase_if(countable, [&](uint32_t pixel) {
                int x = int(pixel % w), y = int(pixel / w);
                // Samples the mask at the texel's centre, whatever the two sizes: x = 1023 of 1024
                // on a mask 256 wide gives 1023.5 / 4 = 255.875, so column 255.
                int mx = std::min(mask.Width() - 1, int((x + 0.5f) / w * mask.Width()));
                int my = std::min(mask.Height() - 1, int((y + 0.5f) / h * mask.Height()));
                return mask.GetPixel(mx, my).r <= 0.5f;
            });
        }
        // One byte per texel lets Apply test membership without searching countable.
        countedPixel.assign(size_t(tex.Width()) * tex.Height(), 0);
        for (uint32_t pixel : countable) countedPixel[pixel] = 1;
        builtFrom = target;
        builtFor = target->BuildCount();
        layoutStale = false;
    }
    const uint8_t* raw = tex.Pixels().data();
    for (uint32_t pixel : countable) {
        PackedColor c;
        std::memcpy(&c, raw + size_t(pixel) * 4, 4);
        int k = Nearest(c);
        if (k >= 0) ++perRef[k];
    }
    total = int(countable.size());
    stale = false;
}

void ColorCounter::Apply(std::span<const TexelChange> changed) {
    if (stale || refColors.size() != perRef.size()) return;  // the next read recounts anyway
    for (const TexelChange& c : changed) {
        if (c.pixel >= countedPixel.size() || !countedPixel[c.pixel]) continue;
        // Both colours are judged by the reference colours of the last tally, so the counts stay
        // consistent even if a reference has changed since; the next read notices that and
        // recounts. The total never moves here, as painting does not change which texels count.
        int before = Nearest(c.before), after = Nearest(c.after);
        if (before == after) continue;
        if (before >= 0) --perRef[before];
        if (after >= 0) ++perRef[after];
    }
}

}  // namespace platform::paint
