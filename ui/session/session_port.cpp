// Finding the installed session port.
#include "ui/session/session_port.h"

#include "platform/runtime/runtime.h"

namespace ui {

SessionPort* Session() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    return runtime ? runtime->Services().Find<SessionPort>() : nullptr;
}

}  // namespace ui
