// The kit's side of the ui layer's session port: answers from the scene's Game, the stored
// level of LevelManager and the scene's GameScreenButton.
#pragma once

#include <string>

#include "platform/runtime/runtime.h"
#include "ui/session/session_port.h"

namespace kit {

class KitSessionPort : public ui::SessionPort {
public:
    bool HasGame() const override;
    bool IsLevelCompleted() const override;
    std::string LevelID() const override;
    int Level() const override;
    void SetLevel(int level) override;
    bool LoadStoredLevel() override;
    bool AllowSkipLevelCompleted() override;
};

// Installs a KitSessionPort in the runtime's service slots (replacing an earlier port).
void InstallSessionPort(engine::Runtime& runtime);

}  // namespace kit
