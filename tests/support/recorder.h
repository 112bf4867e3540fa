// A component that writes every step it receives into a shared journal, for order tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace testing_support {

using Journal = std::vector<std::string>;

// Appends "label.step" to a journal for each lifecycle call it receives. Recorders given the same
// journal interleave their entries, so the entry order is the call order across objects. The
// journal is borrowed and must outlive the recorder, since OnDestroy also writes to it.
class Recorder : public engine::Component {
public:
    Recorder() = default;
    Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        // The entry is written first, so anything the hook sets off is journalled after this
        // "Update".
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::function<void(Recorder&)> onUpdate;

private:
    void Note(const char* step) {
        // A default-constructed recorder has no journal and records nothing.
        if (journal_) journal_->push_back(label_ + "." + step);
    }
    Journal* journal_ = nullptr;
    std::string label_;
};

template <int Rank>
class RankedRecorder : public Recorder {
public:
    static constexpr int kExecutionOrder = Rank;
    using Recorder::Recorder;
};

}  // namespace testing_support
