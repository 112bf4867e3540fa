// FrameOverlap: whether a drawn frame is shown at once or after the next frame's step.
//
// Shown at once, a frame's input reaches the screen soonest. A frame that cannot keep the
// target rate gains from the other order: the next frame's step runs while the driver still
// fills the picture (a software renderer's raster threads, a GPU), so that the two overlap
// instead of following each other, and each frame is shown one step later. Frames start shown
// at once. After kLateToOverlap frames in a row that took longer than the period they
// overlap; they go back once kFitToSerial overlapped frames in a row would have fitted in
// kFitShare of the period shown at once, so that a rate at the edge does not switch every
// frame.
#pragma once

namespace engine {

class FrameOverlap {
public:
    static constexpr int kLateToOverlap = 3;
    static constexpr int kFitToSerial = 30;
    static constexpr double kFitShare = 0.9;

    bool Overlapping() const { return overlapping_; }

    // A frame shown at once took `frameSeconds` from the start of its step to the end of
    // showing it.
    void ShownAtOnce(double frameSeconds, double periodSeconds);
    // An overlapped frame's step, the wait for the previous frame to be shown (which holds
    // what the driver had left of it) and its own drawing. Shown at once it would have taken
    // at most the step, the drawing, and what the driver did during the step and the wait.
    void Overlapped(double stepSeconds, double showSeconds, double drawSeconds,
                    double periodSeconds);

private:
    bool overlapping_ = false;
    int run_ = 0;  // frames in a row that speak for the other order
};

}  // namespace engine
