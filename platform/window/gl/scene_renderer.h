// SceneRenderer: draws the 3D scene listed in a render registry through the main camera. All
// opaque objects of one mesh go in one instanced draw (per-instance model matrix and colour);
// objects with alpha below 1 follow, blended, back to front, one instanced draw per run of
// the same mesh; fully transparent objects are skipped. Shading is Lambert from the main
// light plus an ambient term, computed per vertex (a pixel costs only its colour). Text labels
// (TextMesh) are quads of the UI font's glyphs in their object's plane, readable from the side
// their forward axis points away from.
//
// A software renderer spends most of a crowded frame on vertices, so each object's bounding
// sphere (the mesh's, placed by the object's world matrix) is tested against the camera's view
// first and an object wholly outside is not drawn at all; before that, the sphere of the
// RenderBounds an object belongs to (render_bounds.h) is tested once a frame for all the objects
// it holds, which are left out together, unlooked at, when it is out of view; spheres, capsules and
// cylinders are drawn at the level of detail their size on the screen allows (mesh_detail.h), each
// level one instanced draw. Opaque draws go from small objects to large ones, so that the ground
// and the road, drawn last, are not shaded where the crowd already covers them, and the ground
// not where the road does. Where an opaque plane lies under the whole picture (view_cover.h),
// only depth is cleared: the picture is drawn over everywhere anyway. Needs a current GL
// context.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh_detail.h"
#include "platform/render/render_registry.h"
#include "platform/render/view_frustum.h"
#include "platform/window/gl/mesh_cache.h"

struct ImFont;

namespace engine {

class GlProgram;
class MeshRenderer;

struct SceneRenderStats {
    int drawCalls = 0;  // draw calls issued for meshes and labels in the last frame
    int meshDraws = 0;  // instanced mesh draws, one a mesh and level however many calls it took
    int flushes = 0;    // times the frame's commands were handed to the driver
    int instances = 0;  // objects drawn
    int culled = 0;     // objects left out as wholly outside the camera's view
    // Round primitives drawn at each level of detail (0 finest).
    std::array<int, kDetailLevels> detailInstances{};
    std::size_t triangles = 0;
    int labels = 0;
    // False when an opaque plane lay under the whole picture, so that only depth was cleared.
    bool colorCleared = true;
};

// The font texture that labels are drawn with (the UI's glyph atlas).
struct LabelFont {
    const ImFont* font = nullptr;
    unsigned texture = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the bound target (the camera's background colour) and draws the scene into it.
    void Draw(const RenderRegistry& registry, glm::ivec2 targetSize, const LabelFont& labelFont);

    const SceneRenderStats& Stats() const { return stats_; }

    // Both on by default; off, every listed object is drawn at the finest level (benchmarks
    // measure what the two save).
    void SetCulling(bool on) { culling_ = on; }
    void SetLevelsOfDetail(bool on) { levelsOfDetail_ = on; }
    // The frame's commands are flushed after the clear, after every `triangles` triangles
    // drawn, or more where the frame would otherwise take more than kMaxParts (an instanced
    // draw is split between its instances to keep to that), and at the end: a software
    // renderer rasterizes only what has been flushed, so its raster threads then fill the
    // first part of the picture while this thread still does the vertex work of the rest. A
    // GPU's driver loses next to nothing by a few flushes a frame. 0: only after the clear and
    // at the end.
    void SetTrianglesPerFlush(std::size_t triangles) { trianglesPerFlush_ = triangles; }
    // On by default: where an opaque plane on its own (a ground, not in a RenderBounds) lies
    // under every pixel of the picture, every pixel is drawn over this frame, so the colour is
    // not cleared first; a software renderer saves a pass over the whole picture's memory.
    void SetSkipCoveredClear(bool on) { skipCoveredClear_ = on; }
    static constexpr std::size_t kDefaultTrianglesPerFlush = 4000;
    static constexpr std::size_t kMaxParts = 8;
    const MeshCache& Meshes() const { return meshes_; }

    // Light used when the scene has none: from above, slightly from the front.
    static glm::vec3 DefaultLightDirection();
    // The ambient share of the lighting.
    static constexpr float kAmbient = 0.42f;

private:
    struct Transparent {
        float depth;
        GpuMesh* mesh;
        InstanceData instance;
    };
    // Consecutive instances drawn with one call.
    struct Range {
        GpuMesh* mesh;
        std::size_t first;
        std::size_t count;
        float largestRadius = 0.0f;  // of its instances' world bounding spheres
    };
    void GatherBatch(const MeshBatch& batch, const glm::mat4& view, const glm::mat4& projection,
                     float pictureHeight);
    void PrefetchAhead(std::span<MeshRenderer* const> renderers,
                       std::span<const BoundsHandle> handles, std::size_t i) const;
    // Tests every listed RenderBounds against this frame's view, once for all the renderers
    // they hold.
    void TestBounds();
    // Whether this frame found the RenderBounds of `handle` wholly outside its view (false
    // for a handle to none).
    bool OutsideBounds(BoundsHandle handle) const {
        return handle.generation != 0 && boundsOutside_[handle.index];
    }
    // Whether an opaque plane that is drawn whatever the culling lies under the whole picture.
    bool GroundCoversView(const RenderRegistry& registry, const glm::mat4& viewProjection) const;
    void DrawRange(const Range& range);
    void Flush();
    void DrawLabels(const RenderRegistry& registry, const glm::mat4& viewProjection,
                    const LabelFont& labelFont);

    std::unique_ptr<GlProgram> meshProgram_;
    std::unique_ptr<GlProgram> labelProgram_;
    MeshCache meshes_;
    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;  // bytes
    unsigned labelVao_ = 0;
    unsigned labelBuffer_ = 0;
    std::vector<InstanceData> instances_;
    std::vector<Transparent> transparent_;
    std::vector<Range> opaque_;
    std::vector<Range> blended_;
    // This frame's opaque instances of a batch with levels of detail, level by level.
    std::array<std::vector<InstanceData>, kDetailLevels> detailInstances_;
    std::vector<float> labelVertices_;
    ViewFrustum frustum_;  // this frame's view
    // This frame's registry, and which of its RenderBounds (by entry) lie out of view.
    const RenderRegistry* registry_ = nullptr;
    std::vector<std::uint8_t> boundsOutside_;
    bool culling_ = true;
    bool levelsOfDetail_ = true;
    bool skipCoveredClear_ = true;
    std::size_t trianglesPerFlush_ = kDefaultTrianglesPerFlush;
    std::size_t partTriangles_ = 0;  // this frame's triangles between two flushes
    std::size_t unflushed_ = 0;      // triangles drawn since the last flush
    SceneRenderStats stats_;
};

}  // namespace engine
