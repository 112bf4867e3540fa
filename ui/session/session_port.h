// SessionPort: what the screens and the debug menu need from the game session, which lives in
// the kit above this layer. The kit implements it and installs it in the runtime's service
// slots at start-up; ui code reaches it through Session(). Without an installed port the ui
// behaves as in a scene without a Game.
#pragma once

#include <string>

namespace ui {

class SessionPort {
public:
    virtual ~SessionPort() = default;

    // A Game is present in the scene.
    virtual bool HasGame() const = 0;
    // The Game's level is completed (false without a Game).
    virtual bool IsLevelCompleted() const = 0;
    // The level as the player sees it, two digits at least ("01" for the first level).
    virtual std::string LevelID() const = 0;
    // The stored 0-based level index.
    virtual int Level() const = 0;
    virtual void SetLevel(int level) = 0;
    // Loads the scene of the stored level, after a change of it: in a level scene, the scene
    // that the boot scene's level loader picks for that level; in a scene outside the level
    // list, the active scene again. false (and nothing happens) without a Game.
    virtual bool LoadStoredLevel() = 0;
    // Lets the level-completed screen be left by a tap; false (and nothing happens) when the
    // scene has no tap input to allow it.
    virtual bool AllowSkipLevelCompleted() = 0;
};

// The port installed in the live runtime, or nullptr (also when no runtime runs).
SessionPort* Session();

}  // namespace ui
