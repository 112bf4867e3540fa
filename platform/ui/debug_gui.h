// The immediate-mode debug GUI pass: components draw labels and buttons in their OnGUI step;
// the window front end draws the recorded commands, and buttons answer clicks from the input.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Input;

class DebugGui {
public:
    void BeginFrame(const Input& input);
    void EndFrame();
    const Input* CurrentInput() const { return input_; }

private:
    const Input* input_ = nullptr;
};

}  // namespace engine
