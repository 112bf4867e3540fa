// KivGameScreen: the in-game screen. Its settings describe the layout for the scenes; it adds
// no behaviour of its own.
#pragma once

#include "platform/serial/field_visitor.h"
#include "ui/screens/kiv_screen.h"

namespace ui {

class KivGameScreen : public KivScreen {
public:
    // Not read at run time.
    bool DrawRetryButton = true;
    bool DrawLevel = true;

    void Describe(engine::FieldVisitor& f) override {
        KivScreen::Describe(f);
        f("DrawRetryButton", DrawRetryButton);
        f("DrawLevel", DrawLevel);
    }
};

}  // namespace ui
