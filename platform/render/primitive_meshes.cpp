// Primitive mesh generators. Round shapes are made by turning a profile (radius, height and
// normal at each row) around the y axis.
#include "platform/render/primitive_meshes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

struct ProfileRow {
    float radius;
    float y;
    glm::vec2 normal;  // (outward from the axis, up)
    float v;           // texture coordinate down the surface
};

std::uint32_t VertexCount(const MeshData& mesh) {
    return static_cast<std::uint32_t>(mesh.positions.size());
}

// The angle of column j; the last column closes the seam exactly on the first.
glm::vec2 SinCos(int j, int segments) {
    if (j == segments) j = 0;
    float angle = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
    return {std::sin(angle), std::cos(angle)};
}

// Turns the rows (top to bottom) around the y axis. A row of radius 0 is a pole: its
// triangles meet in one point instead of forming quads, so no triangle is degenerate.
void Lathe(MeshData& mesh, const std::vector<ProfileRow>& rows, int segments) {
    std::uint32_t base = VertexCount(mesh);
    std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (const ProfileRow& row : rows) {
        for (int j = 0; j <= segments; ++j) {
            glm::vec2 sc = SinCos(j, segments);
            float u = static_cast<float>(j) / static_cast<float>(segments);
            if (row.radius == 0.0f && j < segments) u += 0.5f / static_cast<float>(segments);
            mesh.positions.emplace_back(row.radius * sc.x, row.y, row.radius * sc.y);
            mesh.normals.push_back(
                glm::normalize(glm::vec3(row.normal.x * sc.x, row.normal.y, row.normal.x * sc.y)));
            mesh.uvs.emplace_back(u, row.v);
        }
    }
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
        bool topPole = rows[k].radius == 0.0f;
        bool bottomPole = rows[k + 1].radius == 0.0f;
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            std::uint32_t a = base + static_cast<std::uint32_t>(k) * stride + j;  // top left
            std::uint32_t b = a + stride;                                         // bottom left
            std::uint32_t c = a + 1;                                              // top right
            std::uint32_t d = b + 1;                                              // bottom right
            if (!topPole) mesh.indices.insert(mesh.indices.end(), {a, b, c});
            if (!bottomPole) mesh.indices.insert(mesh.indices.end(), {c, b, d});
        }
    }
}

// A flat disc at height y facing up (+y) or down (-y), as a fan around its centre.
void Cap(MeshData& mesh, float radius, float y, bool up, int segments) {
    std::uint32_t centre = VertexCount(mesh);
    glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    mesh.positions.emplace_back(0.0f, y, 0.0f);
    mesh.normals.push_back(normal);
    mesh.uvs.emplace_back(0.5f, 0.5f);
    for (int j = 0; j < segments; ++j) {
        glm::vec2 sc = SinCos(j, segments);
        mesh.positions.emplace_back(radius * sc.x, y, radius * sc.y);
        mesh.normals.push_back(normal);
        mesh.uvs.emplace_back(0.5f + 0.5f * sc.x, 0.5f + 0.5f * sc.y);
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        std::uint32_t p = centre + 1 + j;
        std::uint32_t q = centre + 1 + (j + 1) % static_cast<std::uint32_t>(segments);
        if (up)
            mesh.indices.insert(mesh.indices.end(), {centre, p, q});
        else
            mesh.indices.insert(mesh.indices.end(), {centre, q, p});
    }
}

// Rows of a half-sphere of radius r centred at height cy, polar angles from phi0 to phi1.
void SphereRows(std::vector<ProfileRow>& rows, float r, float cy, float phi0, float phi1, int steps,
                float v0, float v1) {
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        float phi = phi0 + (phi1 - phi0) * t;
        float s = std::sin(phi);
        float c = std::cos(phi);
        // Exact zeros at the poles and the equator keep seams and poles watertight.
        if (i == 0 && phi0 == 0.0f) s = 0.0f;
        if (i == steps && phi1 == glm::pi<float>()) s = 0.0f;
        if (std::abs(phi - glm::half_pi<float>()) < 1e-6f) {
            s = 1.0f;
            c = 0.0f;
        }
        rows.push_back({r * s, cy + r * c, {s, c}, v0 + (v1 - v0) * t});
    }
}

int AtLeast(int value, int minimum) { return std::max(value, minimum); }

}  // namespace

MeshData MakeBoxMesh() {
    MeshData mesh;
    struct Face {
        glm::vec3 normal;
        glm::vec3 u;  // along the face; v = normal x u, so u x v = normal
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {-1, 0, 0}},
    };
    for (const Face& f : faces) {
        glm::vec3 v = glm::cross(f.normal, f.u);
        glm::vec3 c = 0.5f * f.normal;
        std::uint32_t base = VertexCount(mesh);
        const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& k : corners) {
            mesh.positions.push_back(c + 0.5f * k.x * f.u + 0.5f * k.y * v);
            mesh.normals.push_back(f.normal);
            mesh.uvs.emplace_back(0.5f + 0.5f * k.x, 0.5f + 0.5f * k.y);
        }
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

MeshData MakeSphereMesh(int segments, int rings) {
    segments = AtLeast(segments, 3);
    rings = AtLeast(rings, 2);
    std::vector<ProfileRow> rows;
    SphereRows(rows, 0.5f, 0.0f, 0.0f, glm::pi<float>(), rings, 1.0f, 0.0f);
    MeshData mesh;
    Lathe(mesh, rows, segments);
    return mesh;
}

MeshData MakeCapsuleMesh(int segments, int hemisphereRings) {
    segments = AtLeast(segments, 3);
    hemisphereRings = AtLeast(hemisphereRings, 1);
    // Of the height 2, each hemisphere takes a quarter and the straight part the middle half.
    std::vector<ProfileRow> rows;
    SphereRows(rows, 0.5f, 0.5f, 0.0f, glm::half_pi<float>(), hemisphereRings, 1.0f, 0.75f);
    SphereRows(rows, 0.5f, -0.5f, glm::half_pi<float>(), glm::pi<float>(), hemisphereRings, 0.25f,
               0.0f);
    MeshData mesh;
    Lathe(mesh, rows, segments);
    return mesh;
}

MeshData MakeCylinderMesh(int segments) {
    segments = AtLeast(segments, 3);
    MeshData mesh;
    Lathe(mesh, {{0.5f, 0.5f, {1.0f, 0.0f}, 1.0f}, {0.5f, -0.5f, {1.0f, 0.0f}, 0.0f}}, segments);
    Cap(mesh, 0.5f, 0.5f, true, segments);
    Cap(mesh, 0.5f, -0.5f, false, segments);
    return mesh;
}

MeshData MakePlaneMesh() {
    MeshData mesh;
    // The corners go round so that cross(b - a, c - a) = +y.
    mesh.positions = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    mesh.normals.assign(4, glm::vec3(0, 1, 0));
    mesh.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

const MeshData& PrimitiveMesh(MeshKind kind) {
    // Built on first use; immutable afterwards, so every runtime of the process shares them.
    switch (kind) {
        case MeshKind::Box: {
            static const MeshData box = MakeBoxMesh();
            return box;
        }
        case MeshKind::Sphere: {
            static const MeshData sphere = MakeSphereMesh();
            return sphere;
        }
        case MeshKind::Capsule: {
            static const MeshData capsule = MakeCapsuleMesh();
            return capsule;
        }
        case MeshKind::Cylinder: {
            static const MeshData cylinder = MakeCylinderMesh();
            return cylinder;
        }
        case MeshKind::Plane: {
            static const MeshData plane = MakePlaneMesh();
            return plane;
        }
        case MeshKind::Custom: break;
    }
    throw std::invalid_argument("a custom mesh has no primitive shape; it comes from a MeshSource");
}

}  // namespace engine
