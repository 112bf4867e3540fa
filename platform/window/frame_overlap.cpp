// When frames switch between being shown at once and overlapping the next step.
#include "platform/window/frame_overlap.h"

namespace engine {

void FrameOverlap::ShownAtOnce(double frameSeconds, double periodSeconds) {
    if (overlapping_) return;
    run_ = frameSeconds > periodSeconds ? run_ + 1 : 0;
    if (run_ < kLateToOverlap) return;
    overlapping_ = true;
    run_ = 0;
}

void FrameOverlap::Overlapped(double stepSeconds, double showSeconds, double drawSeconds,
                              double periodSeconds) {
    if (!overlapping_) return;
    const double atOnce = stepSeconds + drawSeconds + stepSeconds + showSeconds;
    run_ = atOnce <= kFitShare * periodSeconds ? run_ + 1 : 0;
    if (run_ < kFitToSerial) return;
    overlapping_ = false;
    run_ = 0;
}

}  // namespace engine
