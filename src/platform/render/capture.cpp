/*
 * Draws one extra frame with a single camera enabled, reads the screen back, and shrinks or
 * enlarges its middle square into a new texture on the CPU. The enabled flags of cameras and
 * canvases are shared with the running game, so they are put back as soon as the pixels are read,
 * before any of the scaling.
 */
#include "platform/render/capture.h"

#include <algorithm>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/canvas.h"

namespace platform {

std::shared_ptr<Texture> CaptureCamera(Camera& camera, int size) {
    if (size < 1 || !Graphics::HasGPU()) return nullptr;
    auto& engine = Engine::Get();
    // Everything else that would draw is switched off for the one render, then back on.
    std::vector<Component*> off;
    // Only components that are enabled now are recorded, so the restore cannot switch on one that
    // was already off.
    for (Camera* c : Camera::All())
        if (c && c != &camera && c->Enabled()) off.push_back(c);
    std::vector<ui::Canvas*> canvases;
    for (auto* roots : {&engine.SceneRoots(), &engine.SurvivorRoots()})
        for (auto& root : *roots) root->GetComponentsInChildren(canvases);
    for (ui::Canvas* c : canvases)
        if (c->Enabled()) off.push_back(c);
    // The camera may be disabled, as one kept just for portraits would be; its own flag is
    // remembered apart from the list.
    const bool wasEnabled = camera.Enabled();
    for (Component* c : off) c->SetEnabled(false);
    camera.SetEnabled(true);
    engine.GetSystem<RenderSystem>().RenderFrame();
    Texture screen = ReadScreenPixels();
    camera.SetEnabled(wasEnabled);
    for (Component* c : off) c->SetEnabled(true);

    const int w = screen.Width(), h = screen.Height();
    // This return comes after the flags are restored, so a failed read leaves the scene as it was.
    if (w < 2 || h < 2) return nullptr;
    const int side = std::min(w, h);
    const int x0 = (w - side) / 2, y0 = (h - side) / 2;
    // Each texel averages the screen texels it covers, so a small picture does not shimmer.
    auto picture = std::make_shared<Texture>(size, size);
    std::vector<uint8_t>& out = picture->MutablePixels();
    const std::vector<uint8_t>& in = screen.Pixels();
    // Maps output index i to a source offset, multiplying in 64 bits so i * side cannot overflow.
    // With side 1080 and size 256, edge(1) is 4 and edge(2) is 8, so texel 1 covers offsets 4 to
    // 7; edge(256) is exactly 1080.
    auto edge = [&](int i) { return static_cast<int>(static_cast<long long>(i) * side / size); };
    for (int y = 0; y < size; ++y) {
        // When enlarging, neighbouring edges can be equal (side 100, size 256: edge(0) and edge(1)
        // are both 0), so max keeps at least one source row.
        const int ya = y0 + edge(y), yb = std::max(ya + 1, y0 + edge(y + 1));
        for (int x = 0; x < size; ++x) {
            const int xa = x0 + edge(x), xb = std::max(xa + 1, x0 + edge(x + 1));
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int sy = ya; sy < yb && sy < h; ++sy)
                for (int sx = xa; sx < xb && sx < w; ++sx, ++n) {
                    const size_t at = (static_cast<size_t>(sy) * static_cast<size_t>(w) +
                                       static_cast<size_t>(sx)) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += in[at + static_cast<size_t>(c)];
                }
            const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(size) +
                               static_cast<size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c)
                out[to + static_cast<size_t>(c)] = static_cast<uint8_t>(n ? sum[c] / n : 0);
            out[to + 3] = 255;
        }
    }
    return picture;
}

}  // namespace platform
