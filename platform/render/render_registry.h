// RenderRegistry: what the window draws, kept up to date by the components themselves. Mesh
// renderers, text labels, lights, cameras and virtual cameras list themselves here while they
// are enabled on an active object and unlist when disabled, deactivated or destroyed (O(1)
// either way), so a frame reads the visible set without walking the scene tree. Mesh
// renderers are grouped by mesh, one batch per mesh, for instanced drawing.
//
// One registry per runtime (Runtime::Render()). Components outside a runtime list nowhere.
// List order is unspecified (removal moves the last entry into the gap); the selection rules
// below do not depend on it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_kind.h"
#include "platform/render/slot_list.h"

namespace engine {

class Camera;
class Component;
class Light;
class MeshRenderer;
class MeshSource;
class RenderBounds;
class TextMesh;
class VirtualCamera;

// Identifies a mesh for the window's mesh cache: a primitive kind, or a custom mesh by the
// instance id of its source component (never reused within a process). A custom key with
// source 0 stands for renderers whose mesh source is missing.
struct MeshKey {
    MeshKind kind = MeshKind::Box;
    std::uint64_t source = 0;

    friend bool operator==(const MeshKey&, const MeshKey&) = default;
};

// Observes a listed RenderBounds: it reads as gone once that is unlisted, even when a later
// one takes its place in the registry (generation 0 never refers to any).
struct BoundsHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

// The listed renderers of one mesh.
class MeshBatch {
public:
    const MeshKey& Key() const { return key_; }
    // The mesh, or nullptr when a custom source is missing or gone (nothing to draw).
    const MeshData* Mesh() const;
    std::span<MeshRenderer* const> Renderers() const { return renderers_.Items(); }

private:
    friend class RenderRegistry;

    MeshKey key_;
    const MeshData* primitive_ = nullptr;
    const MeshSource* source_ = nullptr;  // valid while sourceComponent_ is present
    Ref<Component> sourceComponent_;
    SlotList<MeshRenderer> renderers_;
    std::uint64_t listing_ = 0;  // counts the renderers' comings and goings
    // RenderRegistry::RendererBounds' answer, and the listings and hierarchy it is true for.
    mutable std::vector<BoundsHandle> rendererBounds_;
    mutable std::array<std::uint64_t, 3> rendererBoundsFor_{~std::uint64_t{0}, 0, 0};
};

// A mesh renderer's slot also remembers its batch.
struct BatchSlot : RegistrySlot {
    MeshBatch* batch = nullptr;
};

// One object to draw this frame.
struct MeshDraw {
    MeshKey key;
    const MeshData* mesh = nullptr;
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f};
    const MeshRenderer* renderer = nullptr;
};

class RenderRegistry {
public:
    RenderRegistry();
    // Unlists whatever is still listed, so no component keeps a dangling owner.
    ~RenderRegistry();
    RenderRegistry(const RenderRegistry&) = delete;
    RenderRegistry& operator=(const RenderRegistry&) = delete;

    // The registry of the live runtime, or nullptr when none runs.
    static RenderRegistry* Current();

    // Mesh renderers: the primitive batches first (in MeshKind order, also when empty), then
    // one batch per custom mesh in use.
    std::span<const std::unique_ptr<MeshBatch>> Batches() const { return batches_; }
    std::size_t RendererCount() const { return rendererCount_; }
    // Fills `out` (cleared first) with every listed renderer that has a mesh, batch by batch.
    // Reusing one vector across frames allocates nothing once it is large enough.
    void CollectDraws(std::vector<MeshDraw>& out) const;

    std::span<TextMesh* const> Texts() const { return texts_.Items(); }
    std::span<Light* const> Lights() const { return lights_.Items(); }
    std::span<Camera* const> Cameras() const { return cameras_.Items(); }
    std::span<VirtualCamera* const> VirtualCameras() const { return virtualCameras_.Items(); }

    // The listed camera on an object tagged "MainCamera" that was created first (lowest
    // instance id), or nullptr.
    Camera* MainCamera() const;
    // The listed virtual camera of highest priority; among equals, the one enabled last.
    VirtualCamera* LiveVirtualCamera() const;
    // The listed light of highest intensity; among equals, the one created first.
    Light* MainLight() const;

    // The listed RenderBounds of `handle`, or nullptr once it has been unlisted.
    const RenderBounds* BoundsOf(BoundsHandle handle) const {
        if (handle.index >= bounds_.size()) return nullptr;
        const BoundsEntry& e = bounds_[handle.index];
        return e.generation == handle.generation ? e.bounds : nullptr;
    }
    BoundsHandle HandleOf(const RenderBounds& bounds) const;
    // Handles index a table of this size (for state kept beside each listed RenderBounds).
    std::size_t BoundsIndexCount() const { return bounds_.size(); }
    // The RenderBounds listed at `index` of that table, or nullptr where the entry is free.
    const RenderBounds* BoundsAt(std::size_t index) const { return bounds_[index].bounds; }
    // The RenderBounds of each renderer of `batch` (as MeshRenderer::RenderBoundsIn gives
    // it), in the order of batch.Renderers(). Kept in one array, so that a frame learns which
    // renderers lie in bounds out of view without touching them; looked up again only after a
    // renderer of the batch, any RenderBounds or the hierarchy has changed.
    std::span<const BoundsHandle> RendererBounds(const MeshBatch& batch) const;
    // Changes whenever an object of the running world moves to another parent, which may
    // change the RenderBounds a renderer belongs to.
    std::uint64_t HierarchyVersion() const;

    // Listing, called by the components from their enable and disable steps.
    void Add(MeshRenderer& renderer, BatchSlot& slot);
    void Remove(MeshRenderer& renderer, BatchSlot& slot);
    void Add(TextMesh& text, RegistrySlot& slot) { texts_.Add(text, slot, *this); }
    void Remove(TextMesh&, RegistrySlot& slot) { texts_.Remove(slot); }
    void Add(Light& light, RegistrySlot& slot) { lights_.Add(light, slot, *this); }
    void Remove(Light&, RegistrySlot& slot) { lights_.Remove(slot); }
    void Add(Camera& camera, RegistrySlot& slot) { cameras_.Add(camera, slot, *this); }
    void Remove(Camera&, RegistrySlot& slot) { cameras_.Remove(slot); }
    // Returns the enable sequence number that breaks priority ties.
    std::uint64_t Add(VirtualCamera& camera, RegistrySlot& slot);
    void Remove(VirtualCamera&, RegistrySlot& slot) { virtualCameras_.Remove(slot); }
    void Add(RenderBounds& bounds, RegistrySlot& slot);
    void Remove(RenderBounds& bounds, RegistrySlot& slot);

private:
    struct BoundsEntry {
        RenderBounds* bounds = nullptr;  // null while free
        std::uint32_t generation = 1;    // of the listing now or last in this entry
    };

    MeshBatch& BatchFor(const MeshRenderer& renderer);

    std::vector<std::unique_ptr<MeshBatch>> batches_;
    std::size_t rendererCount_ = 0;
    SlotList<TextMesh> texts_;
    SlotList<Light> lights_;
    SlotList<Camera> cameras_;
    SlotList<VirtualCamera> virtualCameras_;
    // Entries stay where they are (a free one is reused), so handles keep their index.
    std::vector<BoundsEntry> bounds_;
    std::vector<std::uint32_t> freeBounds_;
    std::uint64_t boundsListing_ = 0;  // counts the RenderBounds' comings and goings
    std::uint64_t enableSequence_ = 0;
};

}  // namespace engine

namespace engine {

// Enable and disable steps of the listed components.
template <class T, class Slot>
void ListInCurrentRegistry(T& item, Slot& slot) {
    if (slot.Listed()) return;
    if (RenderRegistry* registry = RenderRegistry::Current()) registry->Add(item, slot);
}

template <class T, class Slot>
void Unlist(T& item, Slot& slot) {
    if (slot.Listed()) slot.owner->Remove(item, slot);
}

}  // namespace engine
