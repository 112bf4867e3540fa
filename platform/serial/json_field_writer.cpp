// Writes described fields as JSON in the form the field reader reads (copies go through it).
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/serial/json_fields.h"

namespace engine {

using nlohmann::json;

namespace {

// Builds one JSON object by letting a describe function call back into a visitor once per field.
// Scalars go straight into the container on top of a stack. A list or record pushes its own
// container, has its contents visited, then is popped and stored in its parent. The fields are
// only read here, though the visitor interface passes them by mutable reference.
class Writer final : public FieldVisitor {
public:
    explicit Writer(const FieldWriteOptions& options) : options_(options) {
        stack_.push_back(json::object());
    }

    // Moves the root out, so call it once, after describing has ended and every nested container
    // has been popped.
    json Take() { return std::move(stack_.front()); }

    void Bool(std::string_view name, bool& value) override { Put(name, value); }
    void Int(std::string_view name, int& value) override { Put(name, value); }
    void Float(std::string_view name, float& value) override { Put(name, value); }
    void String(std::string_view name, std::string& value) override { Put(name, value); }
    void Vec2(std::string_view name, glm::vec2& v) override { Put(name, json::array({v.x, v.y})); }
    void Vec3(std::string_view name, glm::vec3& v) override {
        Put(name, json::array({v.x, v.y, v.z}));
    }
    void Vec4(std::string_view name, glm::vec4& v) override {
        Put(name, json::array({v.x, v.y, v.z, v.w}));
    }
    // The order is x, y, z, w, while glm's four-value quaternion constructor takes w first.
    void Quat(std::string_view name, glm::quat& q) override {
        Put(name, json::array({q.x, q.y, q.z, q.w}));
    }

    void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries) override {
        for (const EnumEntry& e : entries) {
            if (e.value == value) {
                Put(name, std::string(e.name));
                return;
            }
        }
        // A value that matches no entry is kept as its number, so nothing is lost.
        Put(name, value);
    }

    void ObjectRef(std::string_view name, Ref<GameObject>& value) override {
        Put(name, RefValue(value.Get()));
    }

    void ComponentRef(std::string_view name, ComponentRefSlot& slot) override {
        Component* c = slot.Current();
        Put(name, RefValue(c ? &c->GetGameObject() : nullptr));
    }

    void List(std::string_view name, ListSlot& list) override {
        stack_.push_back(json::array());
        for (std::size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
        Pop(name);
    }

    void Record(std::string_view name, RecordSlot& record) override {
        stack_.push_back(json::object());
        record.Describe(*this);
        Pop(name);
    }

private:
    // An empty reference and a missing naming callback both give JSON null.
    json RefValue(const GameObject* object) const {
        if (!object || !options_.nameObject) return nullptr;
        return options_.nameObject(*object);
    }

    // Inside an array the name is ignored and order alone places the value; inside an object a
    // repeated name overwrites the earlier value.
    void Put(std::string_view name, json value) {
        json& top = stack_.back();
        if (top.is_array())
            top.push_back(std::move(value));
        else
            top[std::string(name)] = std::move(value);
    }

    // The finished container must leave the stack before Put, which would otherwise store it in
    // itself instead of its parent.
    void Pop(std::string_view name) {
        json done = std::move(stack_.back());
        stack_.pop_back();
        Put(name, std::move(done));
    }

    // Held by reference, so the options must outlive the writer.
    const FieldWriteOptions& options_;
    // Containers being written; only the last one is ever touched.
    std::vector<json> stack_;
};

}  // namespace

json WriteFields(const DescribeFn& describe, const FieldWriteOptions& options) {
    Writer writer(options);
    describe(writer);
    return writer.Take();
}

}  // namespace engine
