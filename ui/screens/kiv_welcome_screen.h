// KivWelcomeScreen: the title screen. Its settings describe the layout for the scenes (level
// label, haptics toggle, which instruction the title shows); it adds no behaviour of its own.
#pragma once

#include <array>

#include "platform/serial/field_visitor.h"
#include "ui/screens/kiv_screen.h"

namespace ui {

class KivWelcomeScreen : public KivScreen {
public:
    enum class Instruction { TapToPlay = 0, DragToMove = 1, SlideToMove = 2, SwipeVerticalUp = 3 };

    // Not read at run time.
    bool DrawLevel = true;
    bool DrawHapticButton = true;
    Instruction InstructionUse = Instruction::TapToPlay;

    void Describe(engine::FieldVisitor& f) override {
        KivScreen::Describe(f);
        f("DrawLevel", DrawLevel);
        f("DrawHapticButton", DrawHapticButton);
        f("InstructionUse", InstructionUse);
    }
};

}  // namespace ui

template <>
struct engine::EnumNames<ui::KivWelcomeScreen::Instruction> {
    static constexpr std::array<engine::EnumEntry, 4> entries{{
        {"TapToPlay", 0},
        {"DragToMove", 1},
        {"SlideToMove", 2},
        {"SwipeVerticalUp", 3},
    }};
};
