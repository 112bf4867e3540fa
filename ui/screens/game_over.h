// GameOver: the game-over screen, a delayed screen whose settings the scenes use for their
// own layout; it adds no behaviour of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/serial/field_visitor.h"
#include "ui/screens/kiv_delayed_screen.h"

namespace ui {

class GameOver : public KivDelayedScreen {
public:
    // None of these is read at run time.
    bool DrawRedBackground = true;
    bool DrawTitle = true;
    std::string Title = "Level failed!";
    std::vector<std::string> textReward;

    void Describe(engine::FieldVisitor& f) override {
        KivDelayedScreen::Describe(f);
        f("DrawRedBackground", DrawRedBackground);
        f("DrawTitle", DrawTitle);
        f("Title", Title);
        f("textReward", textReward);
    }
};

}  // namespace ui
