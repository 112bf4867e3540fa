// The message of a handle used while its object is absent.
#include "platform/core/ref.h"

#include <fmt/format.h>

#include "platform/core/type_name.h"

namespace engine {

// Words the error for a failed dereference by wasSet, which Ref::Checked derives from whether the
// handle still holds a token: a destroyed object leaves the token in place, while Reset drops it
// and so reads as not set.
void ThrowMissingReference(const std::type_info& type, bool wasSet) {
    const std::string name = UnqualifiedTypeName(type);
    if (wasSet)
        throw MissingReferenceError(fmt::format(
            "the {} this reference pointed to has been destroyed: test the reference with "
            "if (ref) before use, as a destroyed object reads as absent",
            name));
    throw MissingReferenceError(fmt::format(
        "this {} reference is not set: set it (in the scene file or in code), or test it "
        "with if (ref) before use",
        name));
}

}  // namespace engine
