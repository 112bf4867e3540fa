// The template choice that the authoring aids share: a 1-based type into a list of member
// templates, checked while the scene file loads.
#pragma once

#include <vector>

#include "platform/serial/template_ref.h"

namespace engine {
class LoadContext;
}

namespace gameplay {

// The chosen template. Throws SceneDataError naming `typeField` when the type is outside
// 1..size, and naming "<listField>/<i>" for an entry that names no template of the folder.
const engine::TemplateRef& ChooseTemplate(const engine::LoadContext& context,
                                          const std::vector<engine::TemplateRef>& templates,
                                          int type, const char* typeField, const char* listField);

}  // namespace gameplay
