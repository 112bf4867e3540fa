// KVTDebuggerBehavior: the debug menu. Its static Instance tells the rest of the program
// whether the menu is open: set from the menu's first frame until it is closed or destroyed.
#pragma once

#include "platform/core/ref.h"
#include "platform/scene/component.h"

namespace ui {

class KVTDebuggerBehavior : public engine::Component {
public:
    // The open menu, or nullptr when none is open (a menu destroyed with its scene reads as
    // closed).
    static KVTDebuggerBehavior* Instance();

    // Gives up Instance and destroys the menu's scene object at the end of the frame.
    void Close();

    // Before its first frame the menu becomes Instance.
    void Start() override;
    void OnDestroy() override;

private:
    static engine::Ref<KVTDebuggerBehavior> instance_;
};

}  // namespace ui
