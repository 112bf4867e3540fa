// Line breaking and alignment of the 2D layer's texts.
#include "platform/window/text_layout.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

// Breaks a text into lines, then places them in a box. LayoutText first walks the text newline by
// newline and collects lines as pointer ranges into it. Only when their number is known can the
// second pass set the top of the block from the anchor's row, and each line's x from its own width
// and the anchor's column.
int AnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int AnchorRow(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

void LayoutText(const ImFont& font, float size, const ScreenBox& box, TextAnchor anchor,
                std::string_view text, bool wrap, TextLayout& out) {
    out.lines.clear();
    out.wrapBreaks = 0;
    out.bounds = ScreenBox{box.min, box.min};
    // The negated test also turns away a NaN size; the layout then has no lines and empty bounds
    // at the box's corner.
    if (text.empty() || !(size > 0.0f)) return;
    const float width = std::max(1.0f, box.max.x - box.min.x);
    const float scale = size / font.FontSize;
    const char* p = text.data();
    const char* const end = p + text.size();
    // With `<=`, a text that ends in a newline still gets its last, empty line: an "a" and a
    // newline make two lines.
    while (p <= end) {
        const char* paragraphEnd = std::find(p, end, '\n');
        if (p == paragraphEnd) out.lines.push_back({p, p, glm::vec2(0.0f), 0.0f});
        bool first = true;
        while (p < paragraphEnd) {
            const char* cut =
                wrap ? font.CalcWordWrapPositionA(scale, p, paragraphEnd, width) : paragraphEnd;
            if (cut == p) cut = p + 1;  // one character wider than the box: it stands alone
            const char* lineEnd = cut;
            while (lineEnd > p && lineEnd[-1] == ' ') --lineEnd;
            if (!first) ++out.wrapBreaks;
            first = false;
            out.lines.push_back({p, lineEnd, glm::vec2(0.0f), 0.0f});
            // Spaces at a break belong to neither line, so they shift no aligned line.
            p = cut;
            while (p < paragraphEnd && *p == ' ') ++p;
        }
        if (paragraphEnd == end) break;
        p = paragraphEnd + 1;
    }

    const float lineHeight = size * kLineSpacing;
    const float total = lineHeight * static_cast<float>(out.lines.size());
    float y = box.min.y;
    // Three lines at size 100 are 324 tall; in a box from 0 to 1000 they start at 338 for the
    // middle row and at 676 for the lower one.
    if (AnchorRow(anchor) == 1) y = (box.min.y + box.max.y - total) * 0.5f;
    if (AnchorRow(anchor) == 2) y = box.max.y - total;
    glm::vec2 low(FLT_MAX), high(-FLT_MAX);
    for (TextLine& line : out.lines) {
        line.width = font.CalcTextSizeA(size, FLT_MAX, 0.0f, line.begin, line.end).x;
        float x = box.min.x;
        if (AnchorColumn(anchor) == 1) x = (box.min.x + box.max.x - line.width) * 0.5f;
        if (AnchorColumn(anchor) == 2) x = box.max.x - line.width;
        line.position = glm::vec2(std::round(x), std::round(y + (lineHeight - size) * 0.5f));
        low = glm::min(low, line.position);
        high = glm::max(high, line.position + glm::vec2(line.width, size));
        y += lineHeight;
    }
    out.bounds = ScreenBox{low, high};
}

}  // namespace engine
