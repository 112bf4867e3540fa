// Track mesh: a ribbon of quads along every spline of the chain.
#include "platform/splines/track_mesh_generator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/log/log.h"
#include "platform/scene/transform.h"

namespace engine {

void TrackMeshGenerator::Describe(FieldVisitor& fields) {
    fields("splines", splines_);
    fields("firstSpline", firstSpline_);
    fields("width", width_);
    fields("sampleSpacing", sampleSpacing_);
}

void TrackMeshGenerator::Awake() { Refresh(true); }

std::vector<Spline*> TrackMeshGenerator::Chain() const {
    std::vector<Spline*> chain;
    auto contains = [&](Spline* s) {
        return std::find(chain.begin(), chain.end(), s) != chain.end();
    };
    for (const Ref<Spline>& ref : splines_)
        if (Spline* s = ref.Get(); s && !contains(s)) chain.push_back(s);
    for (Spline* s = firstSpline_.Get(); s && !contains(s); s = s->NextSpline()) chain.push_back(s);
    return chain;
}

void TrackMeshGenerator::SetSplines(const std::vector<Spline*>& splines) {
    splines_.assign(splines.begin(), splines.end());
}

void TrackMeshGenerator::SetFirstSpline(Spline* spline) { firstSpline_ = spline; }

void TrackMeshGenerator::SetWidth(float width) {
    width_ = width;
    settingsChanged_ = true;
}

void TrackMeshGenerator::SetSampleSpacing(float spacing) {
    sampleSpacing_ = spacing;
    settingsChanged_ = true;
}

bool TrackMeshGenerator::Outdated(const std::vector<Spline*>& chain) const {
    if (settingsChanged_ || chain.size() != builtFrom_.size()) return true;
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (builtFrom_[i].spline.Get() != chain[i] || builtFrom_[i].version != chain[i]->Version())
            return true;
    return false;
}

bool TrackMeshGenerator::Refresh(bool forceFull) {
    std::vector<Spline*> chain = Chain();
    for (Spline* s : chain) s->EnsureBuilt();
    if (!forceFull && !Outdated(chain)) return false;
    Build(chain);
    return true;
}

void TrackMeshGenerator::Build(const std::vector<Spline*>& chain) {
    settingsChanged_ = false;
    builtFrom_.clear();
    for (Spline* s : chain) builtFrom_.push_back(BuiltFrom{s, s->Version()});

    std::uint64_t version = mesh_.version + 1;
    mesh_ = MeshData{};
    mesh_.version = version;

    if (!(width_ > 0.0f) || !std::isfinite(width_)) {
        Log::Error(fmt::format("TrackMeshGenerator on \"{}\": width must be a positive number, "
                               "got {}; the track mesh is empty",
                               GetGameObject().Name(), width_),
                   &GetGameObject());
        return;
    }
    float spacing = sampleSpacing_;
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
        Log::Error(fmt::format("TrackMeshGenerator on \"{}\": sampleSpacing must be a positive "
                               "number, got {}; using {}",
                               GetGameObject().Name(), spacing, kDefaultSampleSpacing),
                   &GetGameObject());
        spacing = kDefaultSampleSpacing;
    }

    const Transform& t = GetTransform();
    glm::mat4 toLocal = t.WorldToLocalMatrix();
    // Normals go to local space with the inverse transpose of the local-to-world matrix.
    glm::mat3 normalToLocal = glm::transpose(glm::mat3(t.LocalToWorldMatrix()));
    const float half = 0.5f * width_;

    std::size_t rows = 0, quads = 0;
    for (Spline* s : chain) {
        if (s->Length() <= 0.0f) continue;
        std::size_t n = static_cast<std::size_t>(std::ceil(s->Length() / spacing));
        n = std::clamp<std::size_t>(n, 1, kMaxRowsPerSpline - 1);
        rows += n + 1;
        quads += n;
    }
    mesh_.positions.reserve(2 * rows);
    mesh_.normals.reserve(2 * rows);
    mesh_.uvs.reserve(2 * rows);
    mesh_.indices.reserve(6 * quads);

    float along = 0.0f;  // distance along the chain at the start of the current spline
    for (Spline* s : chain) {
        const float length = s->Length();
        if (length <= 0.0f) continue;
        std::size_t n = static_cast<std::size_t>(std::ceil(length / spacing));
        n = std::clamp<std::size_t>(n, 1, kMaxRowsPerSpline - 1);
        const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
        for (std::size_t i = 0; i <= n; ++i) {
            float d = length * static_cast<float>(i) / static_cast<float>(n);
            SplineFrame f = s->Sample(d);
            glm::vec3 normal = glm::normalize(normalToLocal * f.up);
            float v = (along + d) / width_;
            mesh_.positions.emplace_back(toLocal * glm::vec4(f.position - f.right * half, 1.0f));
            mesh_.positions.emplace_back(toLocal * glm::vec4(f.position + f.right * half, 1.0f));
            mesh_.normals.push_back(normal);
            mesh_.normals.push_back(normal);
            mesh_.uvs.emplace_back(0.0f, v);
            mesh_.uvs.emplace_back(1.0f, v);
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t l0 = base + 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
            mesh_.indices.insert(mesh_.indices.end(), {l0, l1, r0, r0, l1, r1});
        }
        along += length;
    }
}

}  // namespace engine
