// Checking a template list and picking the chosen entry.
#include "gameplay/template_choice.h"

#include <fmt/format.h>

#include "platform/serial/load_context.h"

namespace gameplay {

// Checks the entire list before the choice, so a bad entry stops the load even when the type
// selects another one. The result refers into the caller's vector and lasts only as long as that
// element.
const engine::TemplateRef& ChooseTemplate(const engine::LoadContext& context,
                                          const std::vector<engine::TemplateRef>& templates,
                                          int type, const char* typeField, const char* listField) {
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const engine::TemplateRef& t = templates[i];
        // The reported index counts from 0, so type 1 corresponds to entry 0.
        std::string field = fmt::format("{}/{}", listField, i);
        if (!t.IsSet()) throw engine::SceneDataError(field, "names no template");
        if (!context.HasTemplate(t.name))
            throw engine::SceneDataError(field, fmt::format("no template named \"{}\"", t.name));
    }
    // Testing the lower bound first keeps negative values out of the unsigned cast. An empty list
    // rejects every type.
    if (type < 1 || static_cast<std::size_t>(type) > templates.size())
        throw engine::SceneDataError(
            typeField,
            fmt::format("the type must be between 1 and {} (the templates listed), is {}",
                        templates.size(), type));
    return templates[static_cast<std::size_t>(type) - 1];
}

}  // namespace gameplay
