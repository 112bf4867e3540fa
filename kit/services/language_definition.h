// LanguageDefinition: one language the game supports, as the scene lists it: the device
// language it answers to and the code of its text folder.
#pragma once

#include <string>
#include <utility>

#include "platform/app/system_language.h"
#include "platform/serial/field_visitor.h"

namespace kit {

struct LanguageDefinition {
    engine::SystemLanguage systemLanguage = engine::SystemLanguage::English;
    std::string languageCode;
    // Carried for right-to-left languages; no look-up reads them.
    bool rightToLeft = false;
    bool flip = false;

    LanguageDefinition() = default;
    LanguageDefinition(engine::SystemLanguage language, std::string code)
        : systemLanguage(language), languageCode(std::move(code)) {}

    void Describe(engine::FieldVisitor& f) {
        f("systemLanguage", systemLanguage);
        f("languageCode", languageCode);
        f("rightToLeft", rightToLeft);
        f("flip", flip);
    }
};

}  // namespace kit
