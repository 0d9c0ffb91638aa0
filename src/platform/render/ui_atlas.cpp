#include "platform/render/ui_atlas.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_device.h"
#include "platform/render/render_system.h"

namespace platform::gldev {

namespace {
constexpr int kBorder = 1;  // texels repeating the edge around each copy
constexpr int kWhite = 3;   // the white block at a page's corner: 3 x 3, sampled at its centre
}  // namespace

// One page: shelves filled left to right, bottom to top. Places given back are reused by
// textures no larger (a level's portrait and wished shoe come back at the same sizes), and
// a page whose last texture went starts empty again.
struct AtlasPage {
    struct Slot {
        int x, y, w, h;  // with the border
    };
    struct Shelf {
        int y, height, x;
    };

    GLuint id = 0;
    uint64_t generation = 0;
    FilterMode filter = FilterMode::Bilinear;
    std::vector<Shelf> shelves;
    std::vector<Slot> freed;
    int top = 0;  // first row above the shelves
    int live = 0;
    int height = UIAtlas::kFirstHeight;  // of the GL texture; the page grows up to kPageSize
    int wanted = 0;                      // rows asked for that it did not have yet
    bool cannotGrow = false;             // its texture could not be read to copy it

    ~AtlasPage() {
        if (id && gl::IsLoaded() && generation == gl::Generation()) gl::glDeleteTextures(1, &id);
    }

    bool Allocate(int w, int h, Slot& out) {
        // A freed place at least as large but not wasting more than half of it.
        for (size_t i = 0; i < freed.size(); ++i) {
            const Slot& f = freed[i];
            if (f.w >= w && f.h >= h && f.w * f.h <= 2 * w * h) {
                out = f;
                freed.erase(freed.begin() + static_cast<std::ptrdiff_t>(i));
                ++live;
                return true;
            }
        }
        const int size = UIAtlas::kPageSize;
        // The shelf it wastes least height on, at most half; the top shelf may grow to take
        // it; any shelf once the page cannot grow for it.
        Shelf* best = nullptr;
        const bool full = top + h > size;
        for (Shelf& s : shelves)
            if (s.height >= h && (s.height <= 2 * h || full) && s.x + w <= size &&
                (!best || s.height < best->height))
                best = &s;
        if (!best && !shelves.empty()) {
            Shelf& last = shelves.back();
            if (h > last.height && h * 4 <= last.height * 5 && last.x + w <= size &&
                last.y + h <= height) {
                top = last.y + h;
                last.height = h;
                best = &last;
            }
        }
        if (best) {
            out = {best->x, best->y, w, h};
            best->x += w;
            ++live;
            return true;
        }
        if (top + h > size || w > size) return false;
        if (top + h > height) {
            // Taller from the next frame on (texture coordinates of this one are given).
            wanted = std::max(wanted, top + h);
            return false;
        }
        // The white block starts the first shelf.
        const int x0 = shelves.empty() ? kWhite : 0;
        shelves.push_back({top, h, x0 + w});
        out = {x0, top, w, h};
        top += h;
        ++live;
        return true;
    }

    // Into a taller texture, before the frame's first place. The old page's rows are
    // copied over on the GPU, so its sprites need no texels on the CPU to stay in it.
    void Grow() {
        const int step = UIAtlas::kGrowStep;
        const int rows = std::min(UIAtlas::kPageSize, (wanted + step - 1) / step * step);
        wanted = 0;
        if (rows <= height || cannotGrow) return;
        const GLuint taller = NewTexture(filter, rows);
        if (!CopyRows(id, taller, height)) {
            // Stays as tall as it is; what does not fit draws from its own texture.
            Log("UI atlas: a page cannot be read to copy it; it keeps its size");
            cannotGrow = true;
            gl::glDeleteTextures(1, &taller);
            return;
        }
        gl::glDeleteTextures(1, &id);
        id = taller;
        height = rows;
    }

    static GLuint NewTexture(FilterMode filter, int rows);
    static bool CopyRows(GLuint from, GLuint to, int rows);

    void Release(const Slot& s) {
        if (--live > 0) {
            freed.push_back(s);
            return;
        }
        shelves.clear();
        freed.clear();
        top = 0;
    }
};

// A page's texture, bound, with its white block: the driver may keep its whole storage
// from here on, so pages start short and grow.
GLuint AtlasPage::NewTexture(FilterMode filter, int rows) {
    GLuint id = 0;
    gl::glGenTextures(1, &id);
    gl::glBindTexture(GL_TEXTURE_2D, id);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, UIAtlas::kPageSize, rows, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    const GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::vector<uint8_t> white(size_t(kWhite) * kWhite * 4, 255);
    gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhite, kWhite, GL_RGBA, GL_UNSIGNED_BYTE,
                        white.data());
    ++RenderSystem::Stats().textureAllocations;
    return id;
}

// GL 3.3 and WebGL 2 have no texture-to-texture copy: the old page is read through a
// framebuffer and copied into the new one.
bool AtlasPage::CopyRows(GLuint from, GLuint to, int rows) {
    GLint previous = 0;
    gl::glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    gl::glGenFramebuffers(1, &framebuffer);
    gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
    const bool complete =
        gl::glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        gl::glBindTexture(GL_TEXTURE_2D, to);
        gl::glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, UIAtlas::kPageSize, rows);
    }
    gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl::glDeleteFramebuffers(1, &framebuffer);
    return complete;
}

namespace {

// A texture's copy in a page; going with the texture, it gives its place back.
struct AtlasEntry {
    std::weak_ptr<AtlasPage> page;
    AtlasPage::Slot slot{};
    uint64_t version = 0;  // of the texture, as copied
    ~AtlasEntry() {
        if (auto p = page.lock()) p->Release(slot);
    }
};

// Copies the texture into its slot with the border repeating its edge texels: the texture,
// then its edge columns, rows and corner texels one texel further out.
void UploadInto(const Texture& t, const AtlasPage::Slot& s) {
    const int w = t.Width(), h = t.Height();
    const uint8_t* px = t.Pixels().data();
    // Pages are RGBA: an alpha-only glyph page goes in as white with its alpha, which is
    // how it samples on its own.
    std::vector<uint8_t> rgba;
    if (t.Format() == TextureFormat::Alpha8) {
        rgba.assign(size_t(w) * h * 4, 255);
        for (size_t i = 0, n = size_t(w) * h; i < n; ++i) rgba[i * 4 + 3] = px[i];
        px = rgba.data();
    }
    gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
    auto put = [&](int dx, int dy, int sx, int sy, int cw, int ch) {
        gl::glPixelStorei(GL_UNPACK_SKIP_PIXELS, sx);
        gl::glPixelStorei(GL_UNPACK_SKIP_ROWS, sy);
        gl::glTexSubImage2D(GL_TEXTURE_2D, 0, s.x + dx, s.y + dy, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE,
                            px);
    };
    const int b = kBorder;
    put(b, b, 0, 0, w, h);
    put(0, b, 0, 0, 1, h);          // left
    put(b + w, b, w - 1, 0, 1, h);  // right
    put(b, 0, 0, 0, w, 1);          // bottom
    put(b, b + h, 0, h - 1, w, 1);  // top
    put(0, 0, 0, 0, 1, 1);          // corners
    put(b + w, 0, w - 1, 0, 1, 1);
    put(0, b + h, 0, h - 1, 1, 1);
    put(b + w, b + h, w - 1, h - 1, 1, 1);
    gl::glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl::glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    gl::glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    auto& stats = RenderSystem::Stats();
    ++stats.textureUploads;
    stats.texelsUploaded += uint64_t(w + 2 * b) * (h + 2 * b);
}

std::shared_ptr<AtlasPage> NewPage(FilterMode filter) {
    auto page = std::make_shared<AtlasPage>();
    page->generation = gl::Generation();
    page->filter = filter;
    page->id = AtlasPage::NewTexture(filter, page->height);
    return page;
}

}  // namespace

UIAtlas::UIAtlas() = default;
UIAtlas::~UIAtlas() = default;

bool UIAtlas::Fits(const Texture& t) {
    return !t.mipmaps && t.wrap == WrapMode::Clamp && t.Width() > 0 && t.Height() > 0 &&
           t.Width() <= kLargestSide && t.Height() <= kLargestSide &&
           (t.CpuCopyDropped() ||
            t.Pixels().size() == size_t(t.Width()) * t.Height() * size_t(t.BytesPerTexel()));
}

void UIAtlas::BeginFrame() {
    if (!gl::IsLoaded()) return;
    // Pages of an earlier context are gone with it.
    std::erase_if(pages, [](const auto& p) { return p->generation != gl::Generation(); });
    for (auto& p : pages)
        if (p->wanted > p->height) p->Grow();
}

UIAtlas::Place UIAtlas::PlaceOf(const Texture* texture) {
    if (!gl::IsLoaded()) return {};
    auto sizeOf = [](const AtlasPage& p) { return Vec2(float(kPageSize), float(p.height)); };
    if (!texture) {
        auto white = [&](const AtlasPage& p) {
            return Place{p.id, Vec2(0), Vec2(kWhite * 0.5f) / sizeOf(p), true};
        };
        for (auto& p : pages)
            if (p->filter == FilterMode::Bilinear) return white(*p);
        if (pages.size() < size_t(kMaxPages)) {
            pages.push_back(NewPage(FilterMode::Bilinear));
            return white(*pages.back());
        }
        return {ColorTexture(Color::White())};
    }
    // keep: it may go into a page later, which copies it from its texels.
    auto own = [&](bool keep) { return Place{PrepareTexture(*texture, keep)}; };
    if (!Fits(*texture)) return own(false);

    auto entry = std::static_pointer_cast<AtlasEntry>(texture->uiAtlas.data);
    std::shared_ptr<AtlasPage> page = entry ? entry->page.lock() : nullptr;
    const int w = texture->Width() + 2 * kBorder, h = texture->Height() + 2 * kBorder;
    if (!page || page->generation != gl::Generation() || page->filter != texture->filter) {
        // A dropped copy can only draw from what is on the GPU already.
        if (texture->CpuCopyDropped()) return own(false);
        texture->uiAtlas.data.reset();
        entry = std::make_shared<AtlasEntry>();
        page.reset();
        bool growing = false;
        for (auto& p : pages) {
            if (p->filter != texture->filter) continue;
            if (p->Allocate(w, h, entry->slot)) {
                page = p;
                break;
            }
            growing = growing || p->wanted > p->height;
        }
        if (!page) {
            // A page taller from the next frame takes it then; till then its own texture.
            if (growing || pages.size() >= size_t(kMaxPages)) return own(true);
            pages.push_back(NewPage(texture->filter));
            if (!pages.back()->Allocate(w, h, entry->slot)) return own(true);
            page = pages.back();
        }
        entry->page = page;
        texture->uiAtlas.data = entry;
    }
    if (entry->version != texture->Version()) {
        gl::glBindTexture(GL_TEXTURE_2D, page->id);
        UploadInto(*texture, entry->slot);
        entry->version = texture->Version();
        // The page keeps its copy from here on, even as it grows.
        if (texture->dropCpuCopyAfterUpload) const_cast<Texture*>(texture)->DropCpuCopy();
    }
    const Vec2 texels(float(texture->Width()), float(texture->Height()));
    const Vec2 origin(float(entry->slot.x + kBorder), float(entry->slot.y + kBorder));
    return {page->id, texels / sizeOf(*page), origin / sizeOf(*page), true};
}

}  // namespace platform::gldev
