// Text: a UI label with a font size, a weight and an alignment inside its rectangle. The
// window wraps it at word boundaries to the rectangle's width.
#pragma once

#include <array>
#include <string>

#include "platform/ui/graphic.h"

namespace engine {

// Where the text sits inside its rectangle.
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

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<EnumEntry, 9> entries{{
        {"UpperLeft", 0},
        {"UpperCenter", 1},
        {"UpperRight", 2},
        {"MiddleLeft", 3},
        {"MiddleCenter", 4},
        {"MiddleRight", 5},
        {"LowerLeft", 6},
        {"LowerCenter", 7},
        {"LowerRight", 8},
    }};
};

enum class FontStyle { Normal, Bold };

template <>
struct EnumNames<FontStyle> {
    static constexpr std::array<EnumEntry, 2> entries{{{"Normal", 0}, {"Bold", 1}}};
};

class Text : public Graphic {
public:
    void Describe(FieldVisitor& fields) override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // UI units: pixels on the reference screen, drawn times the canvas scale factor.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }

    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }

    FontStyle Style() const { return fontStyle_; }

private:
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    FontStyle fontStyle_ = FontStyle::Normal;
};

}  // namespace engine
