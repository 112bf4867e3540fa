// MeshData: a triangle mesh as plain data (positions, normals, texture coordinates, indices).
// Generators fill it (primitive shapes, the spline track); the window's renderer uploads it and
// uploads it again whenever `version` has changed.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    // Three indices per triangle, counter-clockwise seen from the front.
    std::vector<std::uint32_t> indices;
    // Raised by whoever changes the mesh, so that a renderer knows to upload it again.
    std::uint64_t version = 0;

    std::size_t TriangleCount() const { return indices.size() / 3; }
    void Clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        indices.clear();
        ++version;
    }
};

}  // namespace engine
