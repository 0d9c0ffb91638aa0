#pragma once
// A text label: DejaVu Sans by default, laid out in the node's rectangle with alignment
// and word wrapping, with an optional outline or drop shadow for readability over busy
// backgrounds. Glyphs are rasterised at the window's pixel size so type stays crisp.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace platform::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle { Normal, Bold };

class Text final : public Graphic {
public:
    Text();
    ~Text() override;

    std::string text;
    float fontSize = 48;  // em size, reference units
    FontStyle fontStyle = FontStyle::Normal;
    std::string fontPath;  // empty: DejaVu Sans in fontStyle
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;       // break lines at spaces to fit the width
    float lineSpacing = 1;  // multiple of the font's line height
    // Shrinks the size (down to minFontSize) until the text fits its rectangle.
    bool bestFit = false;
    float minFontSize = 16;

    bool outline = false;
    Color outlineColor{0, 0, 0, 0.6f};
    float outlineWidth = 3;  // reference units
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.3f};
    Vec2 shadowOffset{0, -4};

    void Populate(UIMeshWriter& out, const Rect& rect, const Canvas& canvas) override;

    // Size of the laid-out text (reference units) for the current rectangle width; lines
    // count wrapped lines. Works headless; zero when the font is missing.
    struct Metrics {
        Vec2 size{0, 0};
        int lines = 0;
        float fontSize = 0;  // after bestFit
    };
    Metrics Measure() const;

private:
    struct Layout;
    // The glyph quads of the last layout, reused while text, style and rect stay the same.
    const Layout& LayOut(const Rect& rect, float canvasScale) const;
    mutable std::unique_ptr<Layout> layout;
};

}  // namespace platform::ui
