// A runtime service that takes part in every frame (UI event dispatch, network polling,
// physics). Systems run in the order in which they were added.
#pragma once

namespace engine {

class Runtime;

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // After input and time are set, before the starts and updates of the frame.
    virtual void BeforeUpdate(Runtime& runtime) { (void)runtime; }
    // After the late updates and the GUI pass, before destructions and scene loads.
    virtual void AfterUpdate(Runtime& runtime) { (void)runtime; }
    // When the runtime shuts down, before the scene objects are destroyed.
    virtual void Shutdown(Runtime& runtime) { (void)runtime; }
};

}  // namespace engine
