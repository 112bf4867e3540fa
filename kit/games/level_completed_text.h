// LevelCompletedText: writes "Level NN completed!" into the UI text of its object when
// created, naming the level just completed.
#pragma once

#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/ui/text.h"

namespace kit {

class LevelCompletedText : public engine::Component {
public:
    engine::Ref<engine::Text> m_text;  // the text of the same object, taken when created

    void Awake() override;
};

}  // namespace kit
