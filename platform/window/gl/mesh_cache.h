// MeshCache: the GPU copies of the meshes the scene draws, one per mesh key and level of
// detail (round primitives have several, see mesh_detail.h). A mesh is uploaded the first time it
// is drawn and again whenever its data's version (or the data object itself) changes; the copy of a
// custom mesh whose batch is gone is freed at the end of the frame in which it was last missed.
// Needs a current GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/render_registry.h"
#include "platform/render/view_frustum.h"

namespace engine {

struct GpuMesh {
    MeshKey key;
    int detail = 0;
    unsigned vao = 0;
    unsigned vertices = 0;
    unsigned indices = 0;
    int indexCount = 0;
    const MeshData* data = nullptr;
    std::uint64_t version = 0;
    // The sphere around the uploaded vertices, in the mesh's own space.
    BoundingSphere bounds;
    bool usedThisFrame = false;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The GPU mesh for the key and level of detail, uploaded or refreshed as needed; nullptr
    // for a mesh without triangles. The pointer stays valid until EndFrame. `instanceBuffer`
    // is the buffer the per-instance attributes come from.
    GpuMesh* Prepare(const MeshKey& key, int detail, const MeshData& mesh, unsigned instanceBuffer);
    GpuMesh* Prepare(const MeshKey& key, const MeshData& mesh, unsigned instanceBuffer) {
        return Prepare(key, 0, mesh, instanceBuffer);
    }
    // Frees the custom meshes not prepared since the last call.
    void EndFrame();

    std::size_t Size() const { return meshes_.size(); }
    // Uploads since creation (a first upload or a refresh).
    long UploadCount() const { return uploads_; }

private:
    void Upload(GpuMesh& gpu, const MeshData& mesh, unsigned instanceBuffer);
    static void Free(GpuMesh& gpu);

    // Stable addresses: a prepared mesh stays valid while others are added.
    std::vector<std::unique_ptr<GpuMesh>> meshes_;
    long uploads_ = 0;
};

// Vertex attribute locations shared by the mesh cache and the scene shader.
inline constexpr unsigned kAttribPosition = 0;
inline constexpr unsigned kAttribNormal = 1;
inline constexpr unsigned kAttribModel = 2;  // four columns: 2, 3, 4, 5
inline constexpr unsigned kAttribColor = 6;

// One instance as the scene shader reads it: the model matrix's columns, then the colour.
struct InstanceData {
    float model[16];
    float color[4];
};

// Points the per-instance attributes of the bound vertex array at `firstInstance` of the
// bound instance buffer.
void PointInstanceAttributes(std::size_t firstInstance);

}  // namespace engine
