// Text layout of the 2D layer: where the lines of a text go in its box, measured with the
// ImGui font it is drawn with. Lines break at word boundaries to the box's width (a word wider
// than the box is cut between letters) and at newlines; the block of lines is aligned in the
// box by its anchor. Drawing and the checks that texts fit both read this one layout.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/text.h"

struct ImFont;

namespace engine {

// A rectangle in ImGui's space: pixels with the origin at the top-left corner, y down.
struct ScreenBox {
    glm::vec2 min{0.0f}, max{0.0f};
};

struct TextLine {
    const char* begin;
    const char* end;
    glm::vec2 position{0.0f};  // top-left corner of the line's glyphs, in whole pixels
    float width = 0.0f;
};

struct TextLayout {
    std::vector<TextLine> lines;
    // Lines that start because the one before did not fit the width (newlines not counted).
    int wrapBreaks = 0;
    // The extent of the lines' glyph boxes; min == max when there is no line.
    ScreenBox bounds{};
};

// The distance between lines, relative to the font size (a line's glyph box is one font size
// tall, centred in it).
inline constexpr float kLineSpacing = 1.08f;

// Lays `text` out in `box` at `size` pixels into `out` (its storage is reused). With `wrap`
// false, lines break at newlines only. The lines point into `text`.
void LayoutText(const ImFont& font, float size, const ScreenBox& box, TextAnchor anchor,
                std::string_view text, bool wrap, TextLayout& out);

}  // namespace engine
