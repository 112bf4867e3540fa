// Whether the texts of a drawn frame fit: each inside its box and the screen, on one line
// unless it may wrap, and none over another. It reads where the 2D layer put each text's
// lines (engine::UiOverlay::DrawnTexts, measured with the font they were drawn with) and
// reports each fault with the text, the object that shows it and the context given (screen
// size, language, screen), so that a failure says which text on which screen is wrong.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/scene/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/window/ui_overlay.h"

namespace crtest {

struct TextFitRules {
    // Names of the objects whose texts may take several lines (long hints); every other text
    // must stay on one line.
    std::set<std::string> mayWrap;
    // Pixels by which drawn bounds may pass a rectangle's edge (rounding to whole pixels).
    float tolerance = 1.0f;
};

// "Root/Child/Object" for the object that shows a drawn text.
inline std::string ObjectPath(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::GameObject* p = object.Parent(); p; p = p->Parent())
        path = p->Name() + "/" + path;
    return path;
}

inline std::string Describe(const engine::PixelRect& r) {
    return fmt::format("[{:.0f},{:.0f} .. {:.0f},{:.0f}]", r.min.x, r.min.y, r.max.x, r.max.y);
}

inline bool Inside(const engine::PixelRect& inner, const engine::PixelRect& outer, float slack) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

inline bool Overlap(const engine::PixelRect& a, const engine::PixelRect& b, float slack) {
    return a.min.x < b.max.x - slack && b.min.x < a.max.x - slack && a.min.y < b.max.y - slack &&
           b.min.y < a.max.y - slack;
}

// One line per fault, each starting with `context`; empty when every text fits.
inline std::vector<std::string> TextFitProblems(const std::vector<engine::DrawnText>& texts,
                                                glm::vec2 screen, const TextFitRules& rules,
                                                const std::string& context) {
    std::vector<std::string> problems;
    const engine::PixelRect screenRect{glm::vec2(0.0f), screen};
    auto name = [](const engine::DrawnText& t) {
        return fmt::format("\"{}\" ({})", t.text, ObjectPath(t.graphic->GetGameObject()));
    };
    for (const engine::DrawnText& t : texts) {
        const std::string what = context + ": " + name(t);
        const bool mayWrap = rules.mayWrap.count(t.graphic->GetGameObject().Name()) > 0;
        if (!mayWrap && t.lines != 1)
            problems.push_back(fmt::format("{} takes {} lines at {:.0f} px in a box {:.0f} wide",
                                           what, t.lines, t.fontSize, t.box.Width()));
        if (!Inside(t.bounds, t.box, rules.tolerance))
            problems.push_back(fmt::format("{} drawn over {} passes its box {}", what,
                                           Describe(t.bounds), Describe(t.box)));
        if (!Inside(t.bounds, screenRect, rules.tolerance))
            problems.push_back(fmt::format("{} drawn over {} leaves the {:.0f}x{:.0f} screen", what,
                                           Describe(t.bounds), screen.x, screen.y));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(texts[i].bounds, texts[j].bounds, rules.tolerance))
                problems.push_back(fmt::format("{}: {} {} and {} {} overlap", context,
                                               name(texts[i]), Describe(texts[i].bounds),
                                               name(texts[j]), Describe(texts[j].bounds)));
    return problems;
}

}  // namespace crtest
