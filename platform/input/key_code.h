// Keyboard keys by name ("V", "Space", "Escape", "F1", "Alpha1"...).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/field_visitor.h"

namespace engine {

// Numbers the keys consecutively from None = 0, and the table in key_code.cpp repeats those
// numbers as literals. A key inserted in the middle shifts the ones after it, so the table must
// change with it.
enum class KeyCode {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

std::optional<KeyCode> ParseKeyCode(std::string_view name);
// The key's name as ParseKeyCode reads it; "None" for a value without one.
std::string KeyCodeName(KeyCode key);

template <>
struct EnumNames<KeyCode> {
    // One entry more than the 58 enumerators, because Return is also listed as "Enter".
    static const std::array<EnumEntry, 59> entries;
};

}  // namespace engine
