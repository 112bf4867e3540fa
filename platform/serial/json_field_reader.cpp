// Reads JSON values into described fields, with the path of every problem.
#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/serial/json_fields.h"
#include "platform/serial/wired_event.h"

namespace engine {

using nlohmann::json;

// Turns a JSON object into values in described fields by handing a Reader to the caller's describe
// function. ReadFields starts the Reader with one frame; the visit methods ask Take for their
// member, check its JSON kind and write the field, while List and Record push frames for nested
// data and pop them afterwards. Take also notes the names it was asked for, which CheckUnknown
// compares with the members present, so that check has to follow the description. Problems are
// thrown as FieldError with a slash-separated path, and fields read before the throw keep their
// new values.
FieldError::FieldError(std::string path, std::string problem)
    : std::runtime_error(path.empty() ? problem : path + ": " + problem),
      path_(std::move(path)),
      problem_(std::move(problem)) {}

// An empty path means the problem concerns the top-level value, so that part is dropped instead of
// leaving an empty section between colons.
std::string PlaceMessage(std::string_view file, const FieldError& error) {
    if (error.Path().empty()) return fmt::format("{}: {}", file, error.Problem());
    return fmt::format("{}: {}: {}", file, error.Path(), error.Problem());
}

// Escapes a key as JSON Pointer does, so a slash inside a key cannot be taken for a path
// separator: "a/b~c" becomes "a~1b~0c".
std::string PathToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Objects and arrays are summed up instead of printed, which keeps messages short when a large
// subtree stands where a scalar was expected.
std::string DescribeJsonValue(const json& value) {
    switch (value.type()) {
        case json::value_t::object: return "an object";
        case json::value_t::array:
            return value.size() == 1 ? std::string("an array of 1 value")
                                     : fmt::format("an array of {} values", value.size());
        case json::value_t::null: return "null";
        default: {
            std::string text = value.dump();
            constexpr std::size_t kMax = 48;
            // Longer text is cut to 48 bytes and gets three dots, so at most 51 bytes come back.
            if (text.size() > kMax) {
                text.resize(kMax);
                text += "...";
            }
            return text;
        }
    }
}

namespace {

std::string Got(std::string_view expected, const json& value) {
    return fmt::format("expected {}, got {}", expected, DescribeJsonValue(value));
}

// The unqualified name of T in a FieldTraits<Ref<T>>::Slot, for messages.
std::string ReferencedTypeName(const ComponentRefSlot& slot) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free below; freeing the null
    // pointer of a failed call does nothing.
    char* demangled = abi::__cxa_demangle(typeid(slot).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : "";
    std::free(demangled);
    // Example: "engine::FieldTraits<engine::Ref<engine::Door> >::Slot" yields "engine::Door"
    // between the brackets, and then "Door". If the pattern is absent, the neutral word
    // "referenced" still fits the message.
    std::size_t open = name.find("Ref<");
    if (open == std::string::npos) return "referenced";
    std::size_t start = open + 4;
    int depth = 1;
    std::size_t end = start;
    // Counts nested angle brackets to find the one that closes "Ref<". The loop stops one past it,
    // so the length below is end - 1 - start.
    for (; end < name.size() && depth > 0; ++end) {
        if (name[end] == '<') ++depth;
        if (name[end] == '>') --depth;
    }
    if (depth != 0) return "referenced";
    std::string inner = name.substr(start, end - 1 - start);
    while (!inner.empty() && inner.back() == ' ') inner.pop_back();
    std::size_t colon = inner.rfind("::");
    return colon == std::string::npos ? inner : inner.substr(colon + 2);
}

// Example: {"a", "b", "c"} with a limit of 2 gives "a, b, ...".
std::string JoinLimited(const std::vector<std::string>& names, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < limit; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > limit) out += ", ...";
    return out;
}

// Walks the JSON with a stack of frames whose top is the value now being read. It keeps pointers
// into the JSON and a reference to the options, so both must outlive it.
class Reader final : public FieldVisitor {
public:
    Reader(const json& object, std::string path, const FieldReadOptions& options)
        : options_(options) {
        frames_.push_back(Frame{&object, std::move(path), false, {}});
    }

    // Complains about the first member of the top frame that no field and no caller claimed.
    void CheckUnknown(std::span<const std::string_view> callerKeys, std::string_view owner) {
        // The frame's value must be an object, since members are read by key; ReadFields and
        // Record check that before they get here.
        const Frame& f = frames_.back();
        for (auto it = f.value->begin(); it != f.value->end(); ++it) {
            const std::string& key = it.key();
            bool known = std::find(f.known.begin(), f.known.end(), key) != f.known.end() ||
                         std::find(callerKeys.begin(), callerKeys.end(), key) != callerKeys.end();
            if (known) continue;
            std::string what = owner.empty() ? std::string("this record") : std::string(owner);
            // The caller's own keys are listed too, because they are equally valid in this record.
            std::vector<std::string> names = f.known;
            names.insert(names.end(), callerKeys.begin(), callerKeys.end());
            std::string message =
                names.empty() ? fmt::format("unknown field \"{}\" ({} has no fields)", key, what)
                              : fmt::format("unknown field \"{}\" ({} has: {})", key, what,
                                            JoinLimited(names, 24));
            throw FieldError(f.path + "/" + PathToken(key), message);
        }
    }

    void Bool(std::string_view name, bool& value) override {
        std::string path;
        // A member missing from the data leaves the field as it was, so defaults set by the type
        // survive. The other visit methods treat absence the same way.
        if (const json* v = Take(name, path)) {
            if (!v->is_boolean()) throw FieldError(path, Got("true or false", *v));
            value = v->get<bool>();
        }
    }

    void Int(std::string_view name, int& value) override {
        std::string path;
        if (const json* v = Take(name, path)) value = ToInt(*v, path);
    }

    void Float(std::string_view name, float& value) override {
        std::string path;
        if (const json* v = Take(name, path)) value = ToFloat(*v, path);
    }

    void String(std::string_view name, std::string& value) override {
        std::string path;
        if (const json* v = Take(name, path)) {
            if (!v->is_string()) throw FieldError(path, Got("a string", *v));
            value = v->get<std::string>();
        }
    }

    // The glm vectors store their components next to each other, so ReadVector can fill them
    // through a pointer to the first.
    void Vec2(std::string_view name, glm::vec2& value) override { ReadVector(name, &value[0], 2); }
    void Vec3(std::string_view name, glm::vec3& value) override { ReadVector(name, &value[0], 3); }
    void Vec4(std::string_view name, glm::vec4& value) override { ReadVector(name, &value[0], 4); }

    void Quat(std::string_view name, glm::quat& value) override {
        std::string path;
        const json* v = Take(name, path);
        if (!v) return;
        if (!v->is_array() || (v->size() != 3 && v->size() != 4))
            throw FieldError(path, Got("[x, y, z] Euler degrees or a quaternion [x, y, z, w]", *v));
        float n[4] = {0, 0, 0, 0};
        // Values keep the order of the data: x, y, z and, for a quaternion, w last.
        for (std::size_t i = 0; i < v->size(); ++i)
            n[i] = ToFloat((*v)[i], path + "/" + std::to_string(i));
        if (v->size() == 3) {
            value = Transform::Euler(glm::vec3(n[0], n[1], n[2]));
            return;
        }
        // The constructor takes w first while the data has it last, so [0, 0, 0, 1] becomes
        // quat(1, 0, 0, 0), the identity. Only a zero squared length is refused; other quaternions
        // are stored as given, without normalising.
        glm::quat q(n[3], n[0], n[1], n[2]);
        if (glm::dot(q, q) == 0.0f) throw FieldError(path, "a rotation quaternion cannot be zero");
        value = q;
    }

    void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries) override {
        std::string path;
        const json* v = Take(name, path);
        if (!v) return;
        if (v->is_string()) {
            const std::string& text = v->get_ref<const std::string&>();
            for (const EnumEntry& e : entries) {
                // Names must match exactly, including case.
                if (e.name == text) {
                    value = e.value;
                    return;
                }
            }
            std::vector<std::string> names;
            for (const EnumEntry& e : entries) names.emplace_back(e.name);
            throw FieldError(path, fmt::format("unknown value \"{}\" (expected one of: {})", text,
                                               JoinLimited(names, 16)));
        }
        if (v->is_number()) {
            int number = ToInt(*v, path);
            bool named = std::any_of(entries.begin(), entries.end(),
                                     [number](const EnumEntry& e) { return e.value == number; });
            // File data must use a listed number. An in-memory copy has to reproduce what the
            // original holds, so a value such as 3 passes there even if the entries list only 1
            // and 2.
            if (!named && !options_.inMemoryCopy) {
                std::vector<std::string> values;
                for (const EnumEntry& e : entries)
                    values.push_back(fmt::format("{} ({})", e.value, e.name));
                throw FieldError(
                    path, fmt::format("{} is not one of the values (expected one of: {})", number,
                                      JoinLimited(values, 16)));
            }
            value = number;
            return;
        }
        throw FieldError(path, Got("the name of a value (a string) or its number", *v));
    }

    void ObjectRef(std::string_view name, Ref<GameObject>& value) override {
        std::string path;
        const json* v = Take(name, path);
        if (!v) return;
        // A null in the data clears the reference, whereas a missing member leaves it alone.
        value = Resolve(*v, path);
    }

    void ComponentRef(std::string_view name, ComponentRefSlot& slot) override {
        std::string path;
        const json* v = Take(name, path);
        if (!v) return;
        GameObject* object = Resolve(*v, path);
        // The message uses the object's name and the string id, so Assign has to accept the null
        // object that a null in the data produces.
        if (!slot.Assign(object))
            throw FieldError(
                path, fmt::format("the object \"{}\" ('{}') has no {} component",
                                  v->get<std::string>(), object->Name(), ReferencedTypeName(slot)));
    }

    void List(std::string_view name, ListSlot& list) override {
        std::string path;
        const json* v = Take(name, path);
        if (!v) return;
        if (!v->is_array()) throw FieldError(path, Got("an array", *v));
        // Fresh elements: an entry's unset fields take the element type's defaults.
        list.Resize(0);
        list.Resize(v->size());
        for (std::size_t i = 0; i < v->size(); ++i) {
            // The element frame makes the next visit use this value directly, since VisitElement
            // passes an empty name. The third entry of "/doors" gets the path "/doors/2".
            frames_.push_back(Frame{&(*v)[i], path + "/" + std::to_string(i), true, {}});
            list.VisitElement(*this, i);
            frames_.pop_back();
        }
    }

    void Record(std::string_view name, RecordSlot& record) override {
        std::string path;
        const json* v = Take(name, path);
        if (!v) return;
        if (!v->is_object()) throw FieldError(path, Got("an object", *v));
        // A record gets its own frame so that its field names are looked up in, and checked
        // against, this object and not the enclosing one. If the record is a list element, this
        // frame also turns the named lookup back on.
        frames_.push_back(Frame{v, path, false, {}});
        record.Describe(*this);
        // Has to run before the pop, while the record's frame and its noted names are still on
        // top.
        CheckUnknown({}, {});
        frames_.pop_back();
        // The event can be checked only now that its fields have been read. The cast picks out
        // records whose slot belongs to a WiredEvent; others are passed over.
        if (options_.checkWiredEvents)
            if (auto* wired = dynamic_cast<FieldTraits<WiredEvent>::Slot*>(&record))
                CheckWired(wired->event, path);
    }

private:
    // One level of nesting. known collects the field names asked for, in the order of the
    // description, whether or not the data has them.
    struct Frame {
        const json* value;
        std::string path;
        bool element;  // a list element: the next field visited is this value itself
        std::vector<std::string> known;
    };

    // The value for a field, or nullptr when the data leaves it out.
    const json* Take(std::string_view name, std::string& path) {
        Frame& f = frames_.back();
        if (f.element) {
            path = f.path;
            return f.value;
        }
        // Noted before the lookup, so the list in an unknown-field message also names fields the
        // data left out.
        f.known.emplace_back(name);
        auto it = f.value->find(name);
        if (it == f.value->end()) return nullptr;
        path = f.path + "/" + PathToken(name);
        return &*it;
    }

    static int ToInt(const json& v, const std::string& path) {
        constexpr auto kMin = std::numeric_limits<int>::min();
        constexpr auto kMax = std::numeric_limits<int>::max();
        // Unsigned values come first because is_number_integer is true for them as well, and a
        // value above the int64 range would not survive the signed read.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(kMax))
                throw FieldError(path, fmt::format("{} is out of range for an integer", v.dump()));
            return static_cast<int>(u);
        }
        if (v.is_number_integer()) {
            auto i = v.get<std::int64_t>();
            if (i < kMin || i > kMax)
                throw FieldError(path, fmt::format("{} is out of range for an integer", v.dump()));
            return static_cast<int>(i);
        }
        if (v.is_number_float()) {
            double d = v.get<double>();
            // Whole floats such as 3.0 are accepted and 3.5 is not. The range test comes before
            // the cast, because converting an out-of-range double to int is undefined; NaN fails
            // the first comparison.
            if (std::trunc(d) == d && d >= kMin && d <= kMax) return static_cast<int>(d);
        }
        throw FieldError(path, Got("an integer", v));
    }

    static float ToFloat(const json& v, const std::string& path) {
        if (!v.is_number()) throw FieldError(path, Got("a number", v));
        // Read as a double first so that a value too large for a float, such as 1e39, can be
        // reported instead of turning into infinity.
        double d = v.get<double>();
        // Files cannot hold NaN or infinities; copies made in memory may, and keep them.
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
            throw FieldError(path, fmt::format("{} is out of range for a float", v.dump()));
        return static_cast<float>(d);
    }

    void ReadVector(std::string_view name, float* out, std::size_t n) {
        std::string path;
        const json* v = Take(name, path);
        if (!v) return;
        // The length must match exactly; a vector is never partly filled from a shorter array or
        // cut from a longer one.
        if (!v->is_array() || v->size() != n)
            throw FieldError(path, Got(fmt::format("an array of {} numbers", n), *v));
        for (std::size_t i = 0; i < n; ++i)
            out[i] = ToFloat((*v)[i], path + "/" + std::to_string(i));
    }

    // Null means no object and is valid. A string that finds nothing is an error, and so is each
    // string when the options carry no findObject.
    GameObject* Resolve(const json& v, const std::string& path) {
        if (v.is_null()) return nullptr;
        if (!v.is_string())
            throw FieldError(path, Got("the id of an object (a string) or null", v));
        const std::string& id = v.get_ref<const std::string&>();
        GameObject* object = options_.findObject ? options_.findObject(id) : nullptr;
        if (!object) throw FieldError(path, fmt::format("no object has the id \"{}\"", id));
        return object;
    }

    void CheckWired(const WiredEvent& event, const std::string& path) {
        auto problem = event.FirstProblem();
        if (!problem) return;
        // Extends the event's own path down to the failing call and field, so the message points
        // at the entry in the data and not at the whole event.
        throw FieldError(fmt::format("{}/calls/{}/{}", path, problem->call, problem->field),
                         problem->message);
    }

    const FieldReadOptions& options_;
    std::vector<Frame> frames_;
};

}  // namespace

// callerKeys are members the caller handles itself; they are accepted without being described.
// owner only names the record in messages, with "this record" standing in when it is empty.
void ReadFields(const json& object, const std::string& path, const DescribeFn& describe,
                const FieldReadOptions& options, std::span<const std::string_view> callerKeys,
                std::string_view owner) {
    if (!object.is_object()) throw FieldError(path, Got("an object", object));
    Reader reader(object, path, options);
    describe(reader);
    reader.CheckUnknown(callerKeys, owner);
}

}  // namespace engine
