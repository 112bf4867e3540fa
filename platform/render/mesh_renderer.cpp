// MeshRenderer settings, mesh choice and listing.
#include "platform/render/mesh_renderer.h"

#include "platform/render/mesh_source.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_bounds.h"
#include "platform/scene/game_object.h"

namespace engine {

// Keeps a renderer listed in the registry batch that matches its mesh. Enabling fills the shared
// slot_, disabling or destruction gives it up, and a new kind or source passes through Relist.
// Bounds lookups are kept separately, under the hierarchy version they were made for.
MeshRenderer::~MeshRenderer() { Unlist(*this, slot_); }

void MeshRenderer::Describe(FieldVisitor& fields) {
    fields("mesh", kind_);
    fields("color", material_.color);
    fields("meshSource", meshSourceObject_);
}

void MeshRenderer::OnEnable() {
    ListInCurrentRegistry(*this, slot_);
    // A version number does not say which registry it came from, so the kept handle must not
    // outlive a new listing.
    ForgetRenderBounds();
}

void MeshRenderer::OnDisable() { Unlist(*this, slot_); }

void MeshRenderer::SetKind(MeshKind kind) {
    if (kind_ == kind) return;
    kind_ = kind;
    Relist();
}

void MeshRenderer::SetMeshSourceObject(GameObject* object) {
    meshSourceObject_ = object;
    Relist();
}

void MeshRenderer::RefreshMeshSource() { Relist(); }

void MeshRenderer::Relist() {
    if (!slot_.Listed()) return;
    // Taken from the slot before removal, so the renderer returns to the same registry; the new
    // Add picks the batch afresh.
    RenderRegistry* registry = slot_.owner;
    registry->Remove(*this, slot_);
    registry->Add(*this, slot_);
}

MeshSource* MeshRenderer::FindMeshSource() const {
    if (kind_ != MeshKind::Custom) return nullptr;
    const GameObject* object = meshSourceObject_ ? meshSourceObject_.Get() : &GetGameObject();
    return object->GetComponent<MeshSource>();
}

const MeshData* MeshRenderer::Mesh() const {
    if (IsPrimitive(kind_)) return &PrimitiveMesh(kind_);
    // While listed, the batch decides the mesh, so a replaced source shows only after
    // RefreshMeshSource.
    if (slot_.batch) return slot_.batch->Mesh();
    const MeshSource* source = FindMeshSource();
    return source ? &source->Mesh() : nullptr;
}

MeshKey MeshRenderer::ListedKey() const { return slot_.batch ? slot_.batch->Key() : MeshKey{}; }

BoundsHandle MeshRenderer::FindRenderBounds(const RenderRegistry& registry,
                                            std::uint64_t hierarchyVersion) const {
    bounds_ = {};
    // Climbs from this object to the root; generation 0 means nothing listed was found, so an
    // unlisted RenderBounds does not end the search.
    for (const GameObject* o = &GetGameObject(); o && bounds_.generation == 0; o = o->Parent())
        for (std::size_t i = 0; i < o->ComponentCount(); ++i)
            if (const auto* b = dynamic_cast<const RenderBounds*>(o->ComponentAt(i))) {
                bounds_ = registry.HandleOf(*b);
                if (bounds_.generation != 0) break;
            }
    // Recorded after a failed search too, which spares repeating the climb until the hierarchy
    // changes.
    boundsVersion_ = hierarchyVersion;
    return bounds_;
}

glm::mat4 MeshRenderer::WorldMatrix() const { return GetTransform().LocalToWorldMatrix(); }

}  // namespace engine
