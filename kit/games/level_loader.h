// LevelLoader: when created, loads the scene of the stored level. Level scenes sit at build
// indices 1 to levelCount; a level past the last scene (or below the first) goes to a scene
// drawn with the fixed seed 1, so the same levelCount always leads to the same scene.
// LoadStoredLevelScene makes that choice for anyone who jumps to the stored level (the debug
// menu does), so a jump lands where a fresh start would.
#pragma once

#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class LevelLoader : public engine::Component {
public:
    int levelCount = 1;  // number of level scenes

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("levelCount", levelCount);
    }

    void Awake() override;
};

// Seeds the global generator with 1, logs the stored level and requests the load of its scene
// among `levelCount` level scenes, as LevelLoader does. Returns the build index requested.
int LoadStoredLevelScene(int levelCount);

}  // namespace kit
