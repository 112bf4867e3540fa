// MeshKind: which mesh a MeshRenderer draws, as scene files name it.
#pragma once

#include <array>

#include "platform/serial/field_visitor.h"

namespace engine {

enum class MeshKind {
    Box,
    Sphere,
    Capsule,
    Cylinder,
    Plane,
    Custom,  // the mesh of a MeshSource component
};

inline constexpr int kPrimitiveMeshKindCount = 5;

inline constexpr bool IsPrimitive(MeshKind kind) { return kind != MeshKind::Custom; }

template <>
struct EnumNames<MeshKind> {
    static constexpr std::array<EnumEntry, 6> entries{{
        {"Box", 0},
        {"Sphere", 1},
        {"Capsule", 2},
        {"Cylinder", 3},
        {"Plane", 4},
        {"Custom", 5},
    }};
};

}  // namespace engine
