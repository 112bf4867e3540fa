// Short forms for the services of the live runtime, for component code.
#pragma once

#include "platform/runtime/runtime.h"

namespace engine {

inline World& GetWorld() { return Runtime::Current().GetWorld(); }
inline SceneManager& Scenes() { return Runtime::Current().Scenes(); }
inline FrameTime& Time() { return Runtime::Current().Time(); }
inline Input& GetInput() { return Runtime::Current().GetInput(); }
inline PreferenceStore& Prefs() { return Runtime::Current().Prefs(); }
inline ResourceStore& Resources() { return Runtime::Current().Resources(); }
inline Application& App() { return Runtime::Current().App(); }

// Deferred destruction at the end of the frame.
void Destroy(GameObject& object);
void Destroy(Component& component);
// Keeps the object's root across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
