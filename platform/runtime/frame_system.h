// A runtime service that takes part in every frame (UI event dispatch, network polling,
// main-thread work, the camera). Runtime::Step gives the systems their turns at fixed phases of
// the frame; within a turn they run by priority, then in the order in which they were added.
#pragma once

namespace engine {

class Runtime;

// Who reads the pointer first. A modal overlay (a dialog over the game) takes a press before
// the UI's event system sees it, and the UI's event system before the other systems and the
// scene.
enum class SystemPriority { ModalOverlay, Ui, Normal };

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // After input and time are set, before the starts, physics and updates of the frame.
    virtual void BeforeUpdate(Runtime& runtime) { (void)runtime; }
    // After the late updates and the GUI pass, before destructions and scene loads.
    virtual void AfterUpdate(Runtime& runtime) { (void)runtime; }
    // When the runtime shuts down, before the scene objects are destroyed.
    virtual void Shutdown(Runtime& runtime) { (void)runtime; }
};

}  // namespace engine
