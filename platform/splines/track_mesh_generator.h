// TrackMeshGenerator: the visible road along a chain of splines, as mesh data for the renderer.
// The chain is the splines listed in `splines`, then `firstSpline` and the splines reached from
// it through their `nextSpline` links (a spline already in the chain ends it, so a loop of
// splines is laid once). The road is `width` units wide, centred on the curve, with one row of
// two vertices every `sampleSpacing` units or less (and at both ends of every spline).
//
// The mesh is in the generator object's local space; normals are the splines' up directions.
// Every triangle (a, b, c) has cross(b - a, c - a) along its normal, so it is counter-clockwise
// seen from above the road. Texture coordinates: u runs 0 to 1 from the left edge to the right
// edge, v is the distance along the whole chain divided by the width (square tiles).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/mesh_data.h"
#include "platform/scene/component.h"
#include "platform/splines/spline.h"

namespace engine {

class TrackMeshGenerator : public Component {
public:
    static constexpr float kDefaultSampleSpacing = 0.5f;
    // Rows per spline at most, whatever the spacing.
    static constexpr std::size_t kMaxRowsPerSpline = 1u << 16;

    // Settings: `splines`, `firstSpline`, `width`, `sampleSpacing`.
    void Describe(FieldVisitor& fields) override;
    // Builds the mesh once the splines of the scene are built.
    void Awake() override;

    // Rebuilds the mesh when forced, when a spline of the chain was rebuilt since the last
    // build, when the chain or a setting changed; raises Mesh().version on every rebuild.
    // True when it rebuilt.
    bool Refresh(bool forceFull = false);

    const MeshData& Mesh() const { return mesh_; }

    // The splines the road follows, in order (see above).
    std::vector<Spline*> Chain() const;

    void SetSplines(const std::vector<Spline*>& splines);
    void SetFirstSpline(Spline* spline);
    float Width() const { return width_; }
    void SetWidth(float width);
    float SampleSpacing() const { return sampleSpacing_; }
    void SetSampleSpacing(float spacing);

private:
    struct BuiltFrom {
        Ref<Spline> spline;
        std::uint64_t version;
    };

    bool Outdated(const std::vector<Spline*>& chain) const;
    void Build(const std::vector<Spline*>& chain);

    std::vector<Ref<Spline>> splines_;
    Ref<Spline> firstSpline_;
    float width_ = 4.0f;
    float sampleSpacing_ = kDefaultSampleSpacing;

    MeshData mesh_;
    std::vector<BuiltFrom> builtFrom_;
    bool settingsChanged_ = true;
};

}  // namespace engine
