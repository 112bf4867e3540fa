// Text forms of the values the kit log accepts as messages and format arguments. A null
// message (nullptr, a null C string) has the empty text; booleans read "True" and "False";
// enums with engine::EnumNames read as their names; anything else fmt can format is written
// the way fmt writes it.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/serial/field_visitor.h"

namespace kit::log_text {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    engine::EnumNames<E>::entries;
};

template <class E>
requires std::is_enum_v<E> std::string EnumText(E value) {
    const auto number = static_cast<std::underlying_type_t<E>>(value);
    if constexpr (NamedEnum<E>) {
        for (const engine::EnumEntry& entry : engine::EnumNames<E>::entries)
            if (entry.value == static_cast<int>(number)) return std::string(entry.name);
    }
    return fmt::format("{}", number);
}

template <class T>
std::string Of(const T& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, std::nullptr_t>) {
        return {};
    } else if constexpr (std::is_same_v<D, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        return value ? std::string(value) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<D, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_enum_v<D>) {
        return EnumText(value);
    } else {
        static_assert(fmt::is_formattable<T>::value, "the kit log cannot write this type as text");
        return fmt::format("{}", value);
    }
}

// A format argument in the form fmt should see: the same text forms as messages for the
// values fmt would write differently (or refuse), the value itself otherwise.
template <class T>
decltype(auto) FormatArg(const T& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, std::nullptr_t> || std::is_same_v<D, bool> ||
                  std::is_same_v<D, const char*> || std::is_same_v<D, char*> || std::is_enum_v<D>) {
        return Of(value);
    } else {
        return (value);
    }
}

}  // namespace kit::log_text
