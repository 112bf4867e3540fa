// Mesh uploads into vertex arrays.
#include "platform/window/gl/mesh_cache.h"

#include "platform/window/gl/gl_api.h"

#include <algorithm>

namespace engine {

// Keeps meshes in GL buffers and ties each vertex array to the shared instance buffer. Prepare
// finds or creates the copy for a key and detail level, has Upload fill it when the source
// changed, and marks it as used; EndFrame clears the marks and frees unmarked custom meshes.
// PointInstanceAttributes serves Upload and also the scene renderer, which moves the attributes to
// the first instance of each part it draws. It works on the vertex array and array buffer bound at
// the time, so both must be bound before the call.
void PointInstanceAttributes(std::size_t firstInstance) {
    const std::size_t base = firstInstance * sizeof(InstanceData);
    // A matrix attribute takes four locations in a row, one for each column. An instance is 20
    // floats or 80 bytes, so instance 3 starts at byte 240, with columns at 240, 256, 272 and 288
    // and the colour at 304.
    for (unsigned c = 0; c < 4; ++c)
        glVertexAttribPointer(
            kAttribModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
            reinterpret_cast<const void*>(base + std::size_t{c} * 4 * sizeof(float)));
    glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
}

MeshCache::~MeshCache() {
    for (auto& gpu : meshes_) Free(*gpu);
}

void MeshCache::Free(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertices);
    glDeleteBuffers(1, &gpu.indices);
    gpu.vao = gpu.vertices = gpu.indices = 0;
}

GpuMesh* MeshCache::Prepare(const MeshKey& key, int detail, const MeshData& mesh,
                            unsigned instanceBuffer) {
    auto it = std::find_if(meshes_.begin(), meshes_.end(), [&](const std::unique_ptr<GpuMesh>& m) {
        return m->key == key && m->detail == detail;
    });
    GpuMesh* gpu = nullptr;
    if (it == meshes_.end()) {
        meshes_.push_back(std::make_unique<GpuMesh>());
        gpu = meshes_.back().get();
        gpu->key = key;
        gpu->detail = detail;
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vertices);
        glGenBuffers(1, &gpu->indices);
        Upload(*gpu, mesh, instanceBuffer);
    } else {
        gpu = it->get();
        // The address alone would miss data edited in place, and the version alone would miss
        // another object with the same number.
        if (gpu->data != &mesh || gpu->version != mesh.version) Upload(*gpu, mesh, instanceBuffer);
    }
    gpu->usedThisFrame = true;
    // A mesh without triangles stays cached and marked, so it is not uploaded again on each call.
    return gpu->indexCount > 0 ? gpu : nullptr;
}

void MeshCache::Upload(GpuMesh& gpu, const MeshData& mesh, unsigned instanceBuffer) {
    ++uploads_;
    gpu.data = &mesh;
    gpu.version = mesh.version;
    // Interleaved position and normal; a missing normal reads as up.
    const std::size_t count = mesh.positions.size();
    std::vector<float> interleaved;
    interleaved.reserve(count * 6);
    for (std::size_t i = 0; i < count; ++i) {
        glm::vec3 p = mesh.positions[i];
        glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    // Indices that point past the vertices would read outside the buffer: drop the triangle.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    // An incomplete triangle at the end is left out: of 7 indices the loop takes those at 0 and 3
    // and stops at 6, as 8 is not below 7. Adding to t, rather than subtracting from the size,
    // keeps an empty list from wrapping round.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        if (mesh.indices[t] >= count || mesh.indices[t + 1] >= count ||
            mesh.indices[t + 2] >= count)
            continue;
        indices.insert(indices.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(t),
                       mesh.indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    // Counted after the filtering, so draws cover just the indices that were uploaded.
    gpu.indexCount = static_cast<int>(indices.size());
    gpu.bounds = BoundingSphereOf(mesh);

    // The vertex array is bound first because it records the attribute pointers and the index
    // buffer set below.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Attribute pointers take the array buffer bound when they are set, so the instance buffer
    // must replace the vertex buffer before PointInstanceAttributes runs.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (unsigned a = kAttribModel; a <= kAttribColor; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    PointInstanceAttributes(0);
    // Unbound before anything else, so that later buffer bindings cannot change this mesh's index
    // buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void MeshCache::EndFrame() {
    for (std::size_t i = 0; i < meshes_.size();) {
        GpuMesh& gpu = *meshes_[i];
        // Primitives stay cached even when a frame draws none of them.
        if (!gpu.usedThisFrame && !IsPrimitive(gpu.key.kind)) {
            Free(gpu);
            meshes_.erase(meshes_.begin() + static_cast<std::ptrdiff_t>(i));
            // Erasing moves the next mesh into slot i, so the index stays where it is.
            continue;
        }
        gpu.usedThisFrame = false;
        ++i;
    }
}

}  // namespace engine
