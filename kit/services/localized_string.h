// LocalizedString: a string id as a scene sets it, read in the selected language.
#pragma once

#include <string>

#include "kit/services/localization.h"
#include "platform/serial/field_visitor.h"

namespace kit {

struct LocalizedString {
    std::string localisationID;

    void Describe(engine::FieldVisitor& f) { f("localisationID", localisationID); }

    std::string Value() const { return Localization::GetString(localisationID); }
};

}  // namespace kit
