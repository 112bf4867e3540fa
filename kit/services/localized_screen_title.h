// LocalizedScreenTitle: puts localised texts into the settings of the screen on its object
// when created: the level title that the screen's level label puts in front of the level id,
// and the title that the level-completed screen writes when it is revealed. An empty id leaves
// that setting as the scene wrote it. It runs after Language has chosen the language and
// before the screens read their settings.
#pragma once

#include <string>

#include "kit/services/localized_string.h"
#include "kit/services/localized_ui_text.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class LocalizedScreenTitle : public engine::Component {
public:
    static constexpr int kExecutionOrder = -400;

    LocalizedString levelTitle;
    // Put after the level title, before the level id.
    std::string levelTitleSuffix = " ";
    LocalizedString title;
    LocalizedUIText::ECaseMode caseMode = LocalizedUIText::ECaseMode::None;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("levelTitle", levelTitle);
        f("levelTitleSuffix", levelTitleSuffix);
        f("title", title);
        f("caseMode", caseMode);
    }

    void Awake() override;
};

}  // namespace kit
