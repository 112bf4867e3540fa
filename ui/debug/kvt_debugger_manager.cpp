// The debug menu's corner-tap sequence and menu key.
#include "ui/debug/kvt_debugger_manager.h"

#include <exception>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/runtime/engine.h"
#include "platform/serial/instantiate.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace ui {

// Counts pointer presses in three screen corners, in a fixed order, and creates the debug menu
// when all the counts are full. Start must run first, because the corner tests use the cell sizes
// it computes. Each Update then ages the countdown, hands a press to the corner whose turn it is,
// and checks whether the sequence or the menu key asks for the menu. The counts and the countdown
// are the shared state: a hit goes through ValidTap, while a miss or a timeout clears them all.
void KVTDebuggerManager::Start() {
    const engine::Input& input = engine::GetInput();
    int width = input.ScreenWidth();
    int height = input.ScreenHeight();
    // A 1080 x 1920 screen gets 6 columns of 180 and 8 rows of 240; a square one counts as
    // landscape.
    if (width < height) {
        _screenWidthSliceNb = _smallerScreenSliceNb;
        _screenHeightSliceNb = _biggerScreenSliceNb;
    } else {
        _screenWidthSliceNb = _biggerScreenSliceNb;
        _screenHeightSliceNb = _smallerScreenSliceNb;
    }
    // A scene with no cells along a side gets no grid at all instead of a division by zero.
    _screenSliceWidth = _screenWidthSliceNb > 0 ? width / _screenWidthSliceNb : 0;
    _screenSliceHeight = _screenHeightSliceNb > 0 ? height / _screenHeightSliceNb : 0;
}

bool KVTDebuggerManager::InTopRight(glm::vec2 p) const {
    // No upper bound, so the pixels lost to integer division fall in the last cell: 1000 wide over
    // 6 gives cells of 166, and the last column runs from 830.
    return p.x >= static_cast<float>(_screenSliceWidth * (_screenWidthSliceNb - 1)) &&
           p.y >= static_cast<float>(_screenSliceHeight * (_screenHeightSliceNb - 1));
}

bool KVTDebuggerManager::InBottomRight(glm::vec2 p) const {
    return p.x >= static_cast<float>(_screenSliceWidth * (_screenWidthSliceNb - 1)) &&
           p.y <= static_cast<float>(_screenSliceHeight);
}

bool KVTDebuggerManager::InBottomLeft(glm::vec2 p) const {
    return p.x <= static_cast<float>(_screenSliceWidth) &&
           p.y <= static_cast<float>(_screenSliceHeight);
}

void KVTDebuggerManager::Update() {
    const engine::Input& input = engine::GetInput();
    _isDebugUIOpen = KVTDebuggerBehavior::Instance() != nullptr;
    glm::vec2 pointer = input.MousePosition();
    _mousePos = glm::vec3(pointer, 0.0f);
    if (_isDebugUIOpen) return;

    // Zero means no sequence is running. Expiry is handled before the press, so a late tap counts
    // as the first of a new sequence.
    if (_countDown > 0.0f) {
        _countDown -= engine::Time().DeltaTime();
        if (_countDown <= 0.0f) ResetCountsTap();
    }

    if (input.GetMouseButtonDown(0)) {
        // The first unfilled count decides which corner is due, so one press feeds at most one
        // count.
        if (_countTapTR < _nbTapTop)
            TapTopRightElseReset();
        else if (_countTapBR < _nbTapBottom)
            TapBottomRightElseReset();
        else if (_countTapBL < _nbTapBottom)
            TapBottomLeftElseReset();
    }

    bool sequenceDone =
        _countTapTR == _nbTapTop && _countTapBR == _nbTapBottom && _countTapBL == _countTapBR;
    if (sequenceDone || input.GetKeyDown(_menuKey)) {
        OpenMenu();
        // Also clears after a failed open, which would otherwise be retried every frame.
        ResetCountsTap();
    }
}

void KVTDebuggerManager::OpenMenu() {
    if (_template.empty()) {
        engine::Log::Error("KVTDebuggerManager: _template is not set, no menu to open");
        return;
    }
    try {
        engine::InstantiateTemplate(_template);
        // The new menu registers itself only in its own Start, so the flag is set by hand until
        // the next Update reads Instance again.
        _isDebugUIOpen = true;
    } catch (const std::exception& e) {
        engine::Log::ErrorFormat("KVTDebuggerManager: cannot open the menu: {}", e.what());
    }
}

void KVTDebuggerManager::ResetCountsTap() {
    _countDown = 0.0f;
    _countTapTR = 0;
    _countTapBL = 0;
    _countTapBR = 0;
}

void KVTDebuggerManager::TapTopRightElseReset() {
    if (InTopRight(glm::vec2(_mousePos)))
        ValidTap(_countTapTR);
    else
        ResetCountsTap();
}

void KVTDebuggerManager::TapBottomRightElseReset() {
    // With the defaults, a fourth top-right tap is tested here, misses and drops the counts to 0,
    // not to 1.
    if (InBottomRight(glm::vec2(_mousePos)))
        ValidTap(_countTapBR);
    else
        ResetCountsTap();
}

void KVTDebuggerManager::TapBottomLeftElseReset() {
    if (InBottomLeft(glm::vec2(_mousePos)))
        ValidTap(_countTapBL);
    else
        ResetCountsTap();
}

void KVTDebuggerManager::ValidTap(int& countToIncrement) {
    // Restarted on each hit, so the limit applies to each gap and not to the whole sequence.
    _countDown = _maxDurationBetweenTap;
    ++countToIncrement;
}

}  // namespace ui
