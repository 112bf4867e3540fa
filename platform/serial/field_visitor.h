// Field description for components and data assets. A type lists its settings once in
// `Describe(FieldVisitor&)`; scene loading, templates (deep copies) and data assets all walk
// that list, so a setting is declared in one place only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/ref.h"

namespace engine {

class GameObject;
class Component;
class FieldVisitor;

struct EnumEntry {
    std::string_view name;
    int value;
};

// Specialise for every enum used as a setting:
//   template <> struct EnumNames<MyEnum> { static constexpr std::array<EnumEntry, 2> entries{...};
//   };
template <class E>
struct EnumNames;

// A reference to a component, written in data as the id of the object that carries it.
class ComponentRefSlot {
public:
    virtual ~ComponentRefSlot() = default;
    // Takes the component of the slot's type from the object; false when it has none.
    virtual bool Assign(GameObject* object) = 0;
    virtual Component* Current() const = 0;
};

class ListSlot {
public:
    virtual ~ListSlot() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t size) = 0;
    virtual void VisitElement(FieldVisitor& visitor, std::size_t index) = 0;
};

class RecordSlot {
public:
    virtual ~RecordSlot() = default;
    virtual void Describe(FieldVisitor& visitor) = 0;
};

template <class T>
struct FieldTraits;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Bool(std::string_view name, bool& value) = 0;
    virtual void Int(std::string_view name, int& value) = 0;
    virtual void Float(std::string_view name, float& value) = 0;
    virtual void String(std::string_view name, std::string& value) = 0;
    virtual void Vec2(std::string_view name, glm::vec2& value) = 0;
    virtual void Vec3(std::string_view name, glm::vec3& value) = 0;
    virtual void Vec4(std::string_view name, glm::vec4& value) = 0;
    virtual void Quat(std::string_view name, glm::quat& value) = 0;
    virtual void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries) = 0;
    virtual void ObjectRef(std::string_view name, Ref<GameObject>& value) = 0;
    virtual void ComponentRef(std::string_view name, ComponentRefSlot& slot) = 0;
    virtual void List(std::string_view name, ListSlot& list) = 0;
    virtual void Record(std::string_view name, RecordSlot& record) = 0;
    // A named action that scene-wired events can call on this component. Most visitors
    // ignore it.
    virtual void Action(std::string_view name, const std::function<void()>& action) {
        (void)name;
        (void)action;
    }

    template <class T>
    void operator()(std::string_view name, T& value) {
        FieldTraits<T>::Visit(*this, name, value);
    }
};

// --- Field kinds -------------------------------------------------------------------------

template <>
struct FieldTraits<bool> {
    static void Visit(FieldVisitor& v, std::string_view n, bool& x) { v.Bool(n, x); }
};
template <>
struct FieldTraits<int> {
    static void Visit(FieldVisitor& v, std::string_view n, int& x) { v.Int(n, x); }
};
template <>
struct FieldTraits<float> {
    static void Visit(FieldVisitor& v, std::string_view n, float& x) { v.Float(n, x); }
};
template <>
struct FieldTraits<std::string> {
    static void Visit(FieldVisitor& v, std::string_view n, std::string& x) { v.String(n, x); }
};
template <>
struct FieldTraits<glm::vec2> {
    static void Visit(FieldVisitor& v, std::string_view n, glm::vec2& x) { v.Vec2(n, x); }
};
template <>
struct FieldTraits<glm::vec3> {
    static void Visit(FieldVisitor& v, std::string_view n, glm::vec3& x) { v.Vec3(n, x); }
};
template <>
struct FieldTraits<glm::vec4> {
    static void Visit(FieldVisitor& v, std::string_view n, glm::vec4& x) { v.Vec4(n, x); }
};
template <>
struct FieldTraits<glm::quat> {
    static void Visit(FieldVisitor& v, std::string_view n, glm::quat& x) { v.Quat(n, x); }
};
template <>
struct FieldTraits<Ref<GameObject>> {
    static void Visit(FieldVisitor& v, std::string_view n, Ref<GameObject>& x) {
        v.ObjectRef(n, x);
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
    static void Visit(FieldVisitor& v, std::string_view n, E& x) {
        int value = static_cast<int>(x);
        v.Enum(n, value, std::span<const EnumEntry>(EnumNames<E>::entries));
        x = static_cast<E>(value);
    }
};

// Nested records: any class with a member `void Describe(FieldVisitor&)`.
template <class T>
concept Describable = requires(T& t, FieldVisitor& v) {
    t.Describe(v);
};

template <class T>
requires(Describable<T> && !std::is_base_of_v<Component, T>) struct FieldTraits<T> {
    struct Slot : RecordSlot {
        explicit Slot(T& r) : record(r) {}
        void Describe(FieldVisitor& v) override { record.Describe(v); }
        T& record;
    };
    static void Visit(FieldVisitor& v, std::string_view n, T& x) {
        Slot slot(x);
        v.Record(n, slot);
    }
};

// References to components of a given type.
template <class T>
requires std::is_base_of_v<Component, T>
struct FieldTraits<Ref<T>> {
    struct Slot : ComponentRefSlot {
        explicit Slot(Ref<T>& r) : ref(r) {}
        bool Assign(GameObject* object) override;
        Component* Current() const override { return ref.Get(); }
        Ref<T>& ref;
    };
    static void Visit(FieldVisitor& v, std::string_view n, Ref<T>& x) {
        Slot slot(x);
        v.ComponentRef(n, slot);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    struct Slot : ListSlot {
        explicit Slot(std::vector<T>& l) : list(l) {}
        std::size_t Size() const override { return list.size(); }
        void Resize(std::size_t size) override { list.resize(size); }
        void VisitElement(FieldVisitor& v, std::size_t i) override {
            FieldTraits<T>::Visit(v, std::string_view{}, list[i]);
        }
        std::vector<T>& list;
    };
    static void Visit(FieldVisitor& v, std::string_view n, std::vector<T>& x) {
        Slot slot(x);
        v.List(n, slot);
    }
};

}  // namespace engine
