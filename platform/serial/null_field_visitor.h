// A field visitor that ignores every field: the base of visitors that look for one kind of
// entry only (such as the actions a component lists).
#pragma once

#include "platform/serial/field_visitor.h"

namespace engine {

class NullFieldVisitor : public FieldVisitor {
public:
    void Bool(std::string_view, bool&) override {}
    void Int(std::string_view, int&) override {}
    void Float(std::string_view, float&) override {}
    void String(std::string_view, std::string&) override {}
    void Vec2(std::string_view, glm::vec2&) override {}
    void Vec3(std::string_view, glm::vec3&) override {}
    void Vec4(std::string_view, glm::vec4&) override {}
    void Quat(std::string_view, glm::quat&) override {}
    void Enum(std::string_view, int&, std::span<const EnumEntry>) override {}
    void ObjectRef(std::string_view, Ref<GameObject>&) override {}
    void ComponentRef(std::string_view, ComponentRefSlot&) override {}
    void List(std::string_view, ListSlot&) override {}
    void Record(std::string_view, RecordSlot&) override {}
};

}  // namespace engine
