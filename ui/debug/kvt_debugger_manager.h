// KVTDebuggerManager: opens the debug menu when a tester taps a fixed sequence of screen
// corners, or presses the menu key. The screen is cut into a grid of cells (6 along the shorter
// side, 8 along the longer one); the sequence is _nbTapTop taps in the top-right cell, then
// _nbTapBottom in the bottom-right cell, then _nbTapBottom in the bottom-left cell, each
// within _maxDurationBetweenTap seconds of game time of the previous one. A tap in any other
// place cancels the whole sequence. Nothing is counted while a menu is open.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/input/key_code.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace ui {

class KVTDebuggerManager : public engine::Component {
public:
    // The template (name under the templates folder) of the menu.
    std::string _template;
    // The key that opens the menu at once.
    engine::KeyCode _menuKey = engine::KeyCode::F1;
    int _nbTapTop = 3;
    int _nbTapBottom = 2;
    float _maxDurationBetweenTap = 2.5f;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("_template", _template);
        f("_menuKey", _menuKey);
        f("_nbTapTop", _nbTapTop);
        f("_nbTapBottom", _nbTapBottom);
        f("_maxDurationBetweenTap", _maxDurationBetweenTap);
        f("_smallerScreenSliceNb", _smallerScreenSliceNb);
        f("_biggerScreenSliceNb", _biggerScreenSliceNb);
    }

    // Read-only views of the state, for tests and tools.
    bool IsDebugUIOpen() const { return _isDebugUIOpen; }
    float CountDown() const { return _countDown; }
    int CountTapTR() const { return _countTapTR; }
    int CountTapBR() const { return _countTapBR; }
    int CountTapBL() const { return _countTapBL; }
    int ScreenWidthSliceNb() const { return _screenWidthSliceNb; }
    int ScreenHeightSliceNb() const { return _screenHeightSliceNb; }
    int ScreenSliceWidth() const { return _screenSliceWidth; }
    int ScreenSliceHeight() const { return _screenSliceHeight; }

    // The cells, on the grid computed before the first frame (bounds included).
    bool InTopRight(glm::vec2 p) const;
    bool InBottomRight(glm::vec2 p) const;
    bool InBottomLeft(glm::vec2 p) const;

    // Computes the cell grid from the screen size, once.
    void Start() override;
    void Update() override;

private:
    void ResetCountsTap();
    void TapTopRightElseReset();
    void TapBottomRightElseReset();
    void TapBottomLeftElseReset();
    void ValidTap(int& countToIncrement);
    void OpenMenu();

    bool _isDebugUIOpen = false;
    float _countDown = 0.0f;
    int _countTapTR = 0;
    int _countTapBL = 0;
    int _countTapBR = 0;
    glm::vec3 _mousePos{0.0f};
    int _smallerScreenSliceNb = 6;
    int _biggerScreenSliceNb = 8;
    int _screenWidthSliceNb = 0;
    int _screenHeightSliceNb = 0;
    int _screenSliceWidth = 0;
    int _screenSliceHeight = 0;
};

}  // namespace ui
