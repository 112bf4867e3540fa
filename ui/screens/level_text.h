// LevelText: the level label of a screen. Before its first frame it writes the associated
// screen's LevelTitle followed by the current level id ("LEVEL 01" on the first level) into
// the text of its object, once; without an associated screen the label keeps its own text.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"
#include "platform/ui/text.h"
#include "ui/screens/kiv_screen.h"

namespace ui {

class LevelText : public engine::Component {
public:
    engine::Ref<KivScreen> m_kivScreenAssociate;
    std::string m_defaultValue = "LEVEL ";  // not read at run time
    engine::Ref<engine::Text> m_text;       // the text of this object, taken before the first frame

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("m_kivScreenAssociate", m_kivScreenAssociate);
        f("m_defaultValue", m_defaultValue);
    }

    void Start() override;
};

}  // namespace ui
