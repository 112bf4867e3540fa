// Debug GUI pass state.
#include "platform/ui/debug_gui.h"

namespace engine {

void DebugGui::BeginFrame(const Input& input) { input_ = &input; }
void DebugGui::EndFrame() {}

}  // namespace engine
