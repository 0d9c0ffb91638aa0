#pragma once
// PNG screenshots of what the screen shows (the default framebuffer).
#include <filesystem>

#include "platform/render/texture.h"

namespace platform {

// Reads the default framebuffer back (rows flipped to PNG order, alpha forced opaque)
// and writes a PNG. False, with a log line, without a GL context or when writing fails.
bool WriteScreenshotPNG(const std::filesystem::path& path);
// Writes any texture as a PNG (row 0 at the bottom, as textures are stored).
bool WriteTexturePNG(const Texture& texture, const std::filesystem::path& path);
// The default framebuffer's texels (row 0 at the bottom); empty 1x1 without GL.
Texture ReadScreenPixels();

}  // namespace platform
