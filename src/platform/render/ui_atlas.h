#pragma once
// The UI's texture atlas: small sprite textures (panels, icons, glyph pages) are copied at
// upload into a few shared pages, so UI batches of different sprites draw with one texture
// bound and merge into one draw call. Each copy is framed by a one-texel border repeating
// its edge texels, so bilinear sampling up to the rim reads what clamping its own texture
// would. (The moved coordinates round a little differently from the sprite's own: now and
// then a bilinear weight moves by a step, a colour by one level.) A texture that changes
// is copied again; one that goes gives its place back. One large page keeps a screen's
// sprites together (all of the game's fit in one); it starts short and grows as it fills,
// as drivers (llvmpipe) keep a texture's whole storage from the start; a grown page copies
// its rows over on the GPU, so a sprite that asks to drop its texels after upload
// (Texture::dropCpuCopyAfterUpload) drops them once it is in a page.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_api.h"
#include "platform/render/texture.h"

namespace platform::gldev {

struct AtlasPage;

class UIAtlas {
public:
    static constexpr int kPageSize = 2048;    // wide, and at most as tall
    static constexpr int kFirstHeight = 512;  // a page starts this tall and grows by
    static constexpr int kGrowStep = 512;     // this many rows as it fills
    static constexpr int kLargestSide = 256;  // larger textures keep their own
    static constexpr int kMaxPages = 2;

    // Where a texture is sampled: its texture coordinates map to uv * scale + offset in
    // the GL texture `id` (an atlas page, or the texture's own object with scale 1).
    struct Place {
        GLuint id = 0;
        Vec2 scale{1, 1};
        Vec2 offset{0, 0};
        bool inAtlas = false;
    };

    UIAtlas();
    ~UIAtlas();
    UIAtlas(const UIAtlas&) = delete;
    UIAtlas& operator=(const UIAtlas&) = delete;

    // Before the frame's first PlaceOf: pages that filled up last frame grow (a texture
    // that did not fit drew from its own texture for that frame).
    void BeginFrame();
    // Whether the texture may go into a page (small, clamped, no mipmaps). One whose texels
    // were dropped draws from the copy it has on the GPU, in a page or its own.
    static bool Fits(const Texture& texture);
    // The texture's place, packing or refreshing its copy first; null texture: plain white
    // (a white block every page keeps). Textures that do not fit, or when the pages are
    // full, are sampled from their own texture object.
    Place PlaceOf(const Texture* texture);
    size_t PageCount() const { return pages.size(); }

private:
    std::vector<std::shared_ptr<AtlasPage>> pages;
};

}  // namespace platform::gldev
