// Frame time: scaled delta and game time (which follow the time scale), real delta and real
// time since start, and the frame count.
#pragma once

namespace engine {

class FrameTime {
public:
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double Time() const { return time_; }
    double RealtimeSinceStartup() const { return realtime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    long FrameCount() const { return frameCount_; }

    // Starts a frame that lasted `realDelta` seconds of real time.
    void Advance(double realDelta) {
        if (realDelta < 0.0) realDelta = 0.0;
        unscaledDeltaTime_ = static_cast<float>(realDelta);
        deltaTime_ = static_cast<float>(realDelta * timeScale_);
        time_ += static_cast<double>(deltaTime_);
        realtime_ += realDelta;
        ++frameCount_;
    }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double realtime_ = 0.0;
    float timeScale_ = 1.0f;
    long frameCount_ = 0;
};

}  // namespace engine
