// The render registry's lists, batches and selection rules.
#include "platform/render/render_registry.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_source.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_bounds.h"
#include "platform/render/text_mesh.h"
#include "platform/render/virtual_camera.h"
#include "platform/runtime/runtime.h"

namespace engine {

// Keeps the listed render components and picks from them what to draw and which camera or light
// wins. Components enter through Add and leave through Remove, and both rewrite the slot the
// component itself holds, so it must stay alive and in place while listed. Mesh renderers pass
// through BatchFor into a batch per mesh, which CollectDraws later reads. RenderBounds sit in a
// table whose entries are reused, with a generation telling old handles from new ones. Change
// counters let RendererBounds keep its last answer until something relevant moves.
const MeshData* MeshBatch::Mesh() const {
    if (primitive_) return primitive_;
    return sourceComponent_ ? &source_->Mesh() : nullptr;
}

RenderRegistry::RenderRegistry() {
    // Each primitive batch lands at the index equal to its kind's value. BatchFor indexes by kind
    // and starts its custom search right after these, so their order must hold.
    for (int k = 0; k < kPrimitiveMeshKindCount; ++k) {
        auto batch = std::make_unique<MeshBatch>();
        batch->key_.kind = static_cast<MeshKind>(k);
        batch->primitive_ = &PrimitiveMesh(batch->key_.kind);
        batches_.push_back(std::move(batch));
    }
}

RenderRegistry::~RenderRegistry() {
    for (auto& batch : batches_) {
        // DetachAll resets just the owner and index of a slot, so the batch pointer is cleared
        // first, while the renderers can still be reached through the list.
        for (MeshRenderer* renderer : batch->renderers_.Items()) renderer->slot_.batch = nullptr;
        batch->renderers_.DetachAll();
    }
    texts_.DetachAll();
    lights_.DetachAll();
    cameras_.DetachAll();
    virtualCameras_.DetachAll();
    for (BoundsEntry& e : bounds_)
        if (e.bounds) e.bounds->slot_ = RegistrySlot{};
}

void RenderRegistry::Add(RenderBounds& bounds, RegistrySlot& slot) {
    std::size_t index = bounds_.size();
    if (!freeBounds_.empty()) {
        index = freeBounds_.back();
        freeBounds_.pop_back();
    } else {
        bounds_.emplace_back();
    }
    bounds_[index].bounds = &bounds;
    slot.owner = this;
    slot.index = index;
    ++boundsListing_;
}

void RenderRegistry::Remove(RenderBounds&, RegistrySlot& slot) {
    BoundsEntry& e = bounds_[slot.index];
    e.bounds = nullptr;
    // Example: entry 2 at generation 1 is freed and becomes generation 2. An old handle {2, 1}
    // then fails in BoundsOf, even after another RenderBounds takes entry 2.
    ++e.generation;  // the handles of this listing read as gone from now on
    // After wrapping round, generation 0 is skipped, because a default handle carries 0 and must
    // match nothing.
    if (e.generation == 0) e.generation = 1;
    freeBounds_.push_back(static_cast<std::uint32_t>(slot.index));
    slot = RegistrySlot{};
    ++boundsListing_;
}

BoundsHandle RenderRegistry::HandleOf(const RenderBounds& bounds) const {
    if (bounds.slot_.owner != this) return {};
    return {static_cast<std::uint32_t>(bounds.slot_.index), bounds_[bounds.slot_.index].generation};
}

std::span<const BoundsHandle> RenderRegistry::RendererBounds(const MeshBatch& batch) const {
    const std::uint64_t hierarchy = HierarchyVersion();
    const std::array<std::uint64_t, 3> now{batch.listing_, boundsListing_, hierarchy};
    // The stored triple starts with the largest 64-bit value, so the first call always fills the
    // array. This const method writes the batch's mutable cache, so calls for one batch must not
    // overlap between threads.
    if (batch.rendererBoundsFor_ != now) {
        const auto renderers = batch.renderers_.Items();
        batch.rendererBounds_.resize(renderers.size());
        for (std::size_t i = 0; i < renderers.size(); ++i)
            batch.rendererBounds_[i] = renderers[i]->RenderBoundsIn(*this, hierarchy);
        batch.rendererBoundsFor_ = now;
    }
    return batch.rendererBounds_;
}

std::uint64_t RenderRegistry::HierarchyVersion() const {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime && &runtime->Render() == this ? runtime->GetWorld().ShapeVersion() : 0;
}

RenderRegistry* RenderRegistry::Current() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? &runtime->Render() : nullptr;
}

MeshBatch& RenderRegistry::BatchFor(const MeshRenderer& renderer) {
    MeshKind kind = renderer.Kind();
    if (IsPrimitive(kind)) return *batches_[static_cast<std::size_t>(kind)];
    MeshSource* source = renderer.FindMeshSource();
    // A source that is no Component gets id 0, the same key as a missing source; that batch has no
    // mesh and draws nothing.
    Component* component = source ? dynamic_cast<Component*>(source) : nullptr;
    MeshKey key{MeshKind::Custom, component ? component->InstanceId() : 0};
    for (std::size_t i = kPrimitiveMeshKindCount; i < batches_.size(); ++i)
        if (batches_[i]->key_ == key) return *batches_[i];
    auto batch = std::make_unique<MeshBatch>();
    batch->key_ = key;
    if (component) {
        batch->source_ = source;
        batch->sourceComponent_ = component;
    }
    batches_.push_back(std::move(batch));
    return *batches_.back();
}

void RenderRegistry::Add(MeshRenderer& renderer, BatchSlot& slot) {
    // The batch is chosen only here, so a renderer whose kind or source changes must be removed
    // and added again to move.
    MeshBatch& batch = BatchFor(renderer);
    batch.renderers_.Add(renderer, slot, *this);
    ++batch.listing_;
    slot.batch = &batch;
    ++rendererCount_;
}

void RenderRegistry::Remove(MeshRenderer&, BatchSlot& slot) {
    MeshBatch* batch = slot.batch;
    batch->renderers_.Remove(slot);
    ++batch->listing_;
    slot.batch = nullptr;
    --rendererCount_;
    // A custom batch goes with its last renderer; the primitive batches stay.
    if (IsPrimitive(batch->key_.kind) || !batch->renderers_.Empty()) return;
    auto it =
        std::find_if(batches_.begin(), batches_.end(),
                     [batch](const std::unique_ptr<MeshBatch>& b) { return b.get() == batch; });
    // Erasing destroys the batch, so nothing may touch it afterwards.
    if (it != batches_.end()) batches_.erase(it);
}

void RenderRegistry::CollectDraws(std::vector<MeshDraw>& out) const {
    out.clear();
    for (const auto& batch : batches_) {
        const MeshData* mesh = batch->Mesh();
        if (!mesh) continue;
        for (const MeshRenderer* renderer : batch->renderers_.Items())
            out.push_back(
                {batch->key_, mesh, renderer->WorldMatrix(), renderer->Color(), renderer});
    }
}

std::uint64_t RenderRegistry::Add(VirtualCamera& camera, RegistrySlot& slot) {
    virtualCameras_.Add(camera, slot, *this);
    // Numbers start at 1 and grow with each listing, so the larger one was enabled later.
    return ++enableSequence_;
}

Camera* RenderRegistry::MainCamera() const {
    Camera* best = nullptr;
    for (Camera* camera : cameras_.Items()) {
        if (!camera->GetGameObject().CompareTag(Camera::kMainCameraTag)) continue;
        if (!best || camera->InstanceId() < best->InstanceId()) best = camera;
    }
    return best;
}

VirtualCamera* RenderRegistry::LiveVirtualCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : virtualCameras_.Items()) {
        // Example: with priorities 10, 10 and 5 and sequences 3, 7 and 9, the camera with sequence
        // 7 wins.
        if (!best || camera->Priority() > best->Priority() ||
            (camera->Priority() == best->Priority() &&
             camera->EnableSequence() > best->EnableSequence()))
            best = camera;
    }
    return best;
}

Light* RenderRegistry::MainLight() const {
    Light* best = nullptr;
    for (Light* light : lights_.Items()) {
        if (!best || light->Intensity() > best->Intensity() ||
            (light->Intensity() == best->Intensity() && light->InstanceId() < best->InstanceId()))
            best = light;
    }
    return best;
}

}  // namespace engine
