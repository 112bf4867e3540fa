// LocalizedTextMesh: when created, writes prefix + localised string + suffix into the 3D text
// mesh of its object, upper-cased as a whole when forceUpper is set. It keeps that text: a
// later change of language does not rewrite it.
#pragma once

#include <string>

#include "kit/services/localized_string.h"
#include "platform/core/ref.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class LocalizedTextMesh : public engine::Component {
public:
    std::string prefix;
    LocalizedString localisedText;
    std::string suffix;
    bool forceUpper = false;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("prefix", prefix);
        f("localisedText", localisedText);
        f("suffix", suffix);
        f("forceUpper", forceUpper);
    }

    // The joined and cased text, as the mesh shows it.
    std::string ComposedText() const;

    void Awake() override;

private:
    engine::Ref<engine::TextMesh> textMesh;
};

}  // namespace kit
