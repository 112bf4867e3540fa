// The 3D label's composition of its text.
#include "kit/services/localized_text_mesh.h"

#include "kit/services/kiv_log.h"
#include "platform/text/text_case.h"

namespace kit {

// Joins the string, looked up in the language selected at the time of the call, between prefix and
// suffix, and Awake hands the result to the mesh.
std::string LocalizedTextMesh::ComposedText() const {
    std::string text = prefix + localisedText.Value() + suffix;
    return forceUpper ? engine::ToUpper(text) : text;
}

void LocalizedTextMesh::Awake() {
    textMesh = GetComponent<engine::TextMesh>();
    // Without a mesh the look-up is skipped.
    if (!textMesh) {
        KivLog::LogErrorFormat("LocalizedTextMesh on '{0}' needs a TextMesh on its object",
                               GetGameObject().Name());
        return;
    }
    textMesh->SetText(ComposedText());
}

}  // namespace kit
