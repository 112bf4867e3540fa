// The debug menu's open indicator.
#include "ui/debug/kvt_debugger_behavior.h"

#include "platform/runtime/engine.h"
#include "platform/scene/game_object.h"

namespace ui {

engine::Ref<KVTDebuggerBehavior> KVTDebuggerBehavior::instance_;

KVTDebuggerBehavior* KVTDebuggerBehavior::Instance() { return instance_.Get(); }

void KVTDebuggerBehavior::Start() { instance_ = this; }

void KVTDebuggerBehavior::Close() {
    if (instance_ == this) instance_.Reset();
    engine::Destroy(GetGameObject());
}

void KVTDebuggerBehavior::OnDestroy() {
    if (instance_ == this) instance_.Reset();
}

}  // namespace ui
