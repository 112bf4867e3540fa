// MeshRenderer: draws a mesh at its object's world pose in its material's colour. The mesh is
// a primitive shape (`mesh` setting) or, for MeshKind::Custom, the mesh of a MeshSource
// component: the one on the object named by the `meshSource` setting, or on this renderer's
// own object when that is empty. While enabled on an active object it is listed in the
// runtime's render registry, which is what the window draws.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/prefetch.h"
#include "platform/render/material.h"
#include "platform/render/mesh_kind.h"
#include "platform/render/render_registry.h"
#include "platform/scene/component.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    void Describe(FieldVisitor& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    MeshKind Kind() const { return kind_; }
    // A change of kind moves a listed renderer to the batch of its new mesh.
    void SetKind(MeshKind kind);

    // The object whose MeshSource a custom renderer draws; nullptr: this renderer's object.
    void SetMeshSourceObject(GameObject* object);
    // Looks for the mesh source again (after one was added or replaced).
    void RefreshMeshSource();
    // The mesh source a custom renderer uses now, or nullptr.
    MeshSource* FindMeshSource() const;
    // The mesh drawn now, or nullptr (a custom renderer without a source).
    const MeshData* Mesh() const;

    // This renderer's own material.
    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }
    glm::vec4 Color() const { return material_.color; }
    void SetColor(glm::vec4 color) { material_.color = color; }
    // The alpha of the colour only; red, green and blue stay as they are.
    float Alpha() const { return material_.color.a; }
    void SetAlpha(float alpha) { material_.color.a = alpha; }

    // Listed in a render registry (enabled on an active object in a runtime).
    bool IsListed() const { return slot_.Listed(); }
    // The mesh key of the batch this renderer is listed in.
    MeshKey ListedKey() const;
    glm::mat4 WorldMatrix() const;

    // The nearest listed RenderBounds on this object or above it in `registry` (for the
    // registry's `hierarchyVersion`), or a handle to none. Found once and kept while the
    // hierarchy stays as it is and that RenderBounds stays listed.
    BoundsHandle RenderBoundsIn(const RenderRegistry& registry,
                                std::uint64_t hierarchyVersion) const {
        if (boundsVersion_ == hierarchyVersion &&
            (bounds_.generation == 0 || registry.BoundsOf(bounds_)))
            return bounds_;
        return FindRenderBounds(registry, hierarchyVersion);
    }
    // Asks the processor for what Color() and RenderBoundsIn() read, without reading it.
    void PrefetchDrawState() const {
        Prefetch(&material_);
        Prefetch(&boundsVersion_);
    }
    // Looks for the RenderBounds again the next time it is asked for.
    void ForgetRenderBounds() const { boundsVersion_ = kBoundsUnknown; }

private:
    friend class RenderRegistry;
    void Relist();
    BoundsHandle FindRenderBounds(const RenderRegistry& registry,
                                  std::uint64_t hierarchyVersion) const;

    static constexpr std::uint64_t kBoundsUnknown = ~std::uint64_t{0};

    // Side by side: the colour, which a frame reads of a renderer in view first, and what
    // RenderBoundsIn found and for which hierarchy version.
    Material material_;
    mutable BoundsHandle bounds_;
    mutable std::uint64_t boundsVersion_ = kBoundsUnknown;
    MeshKind kind_ = MeshKind::Box;
    Ref<GameObject> meshSourceObject_;
    BatchSlot slot_;
};

}  // namespace engine
