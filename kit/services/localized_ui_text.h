// LocalizedUIText: when created, writes prefix + localised string + suffix into the UI text of
// its object, optionally upper- or lower-cased as a whole. It keeps that text: a later change
// of language does not rewrite it.
#pragma once

#include <array>
#include <string>

#include "kit/services/localized_string.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"
#include "platform/ui/text.h"

namespace kit {

class LocalizedUIText : public engine::Component {
public:
    enum class ECaseMode { None = 0, ForceUpperCase = 1, ForceLowerCase = 2 };

    std::string prefix;
    LocalizedString localisedText;
    std::string suffixe;
    ECaseMode caseMode = ECaseMode::None;

    void Describe(engine::FieldVisitor& f) override;

    // The joined and cased text, as the label shows it.
    std::string ComposedText() const;

    void Awake() override;

private:
    engine::Ref<engine::Text> uiText;
};

}  // namespace kit

template <>
struct engine::EnumNames<kit::LocalizedUIText::ECaseMode> {
    static constexpr std::array<engine::EnumEntry, 3> entries{{
        {"None", 0},
        {"ForceUpperCase", 1},
        {"ForceLowerCase", 2},
    }};
};
