// TrackMeshGenerator: the visible road along a chain of splines, as the mesh of a MeshSource
// (a MeshRenderer set to a custom mesh draws it). The chain is the splines listed in `splines`,
// then `firstSpline` and the splines reached from it through their `nextSpline` links (a spline
// already in the chain ends it, so a loop of splines is laid once). The ribbon is `width` units
// wide, centred `offset` units to the right of the curve and `height` units above it, with one
// row of two vertices every `sampleSpacing` units or less (and at both ends of every spline).
// Where the road runs straight, the rows in between are left out: a row whose two vertices lie
// within `straightTolerance` units of where the rows kept around it put them, and whose normal
// is theirs, adds nothing to the picture but vertex and raster work (at most
// kMaxSamplesPerQuad samples are merged into one quad; a tolerance of 0 keeps every row).
// With a `dashLength` above 0 the ribbon is cut into dashes of that length with gaps of
// `gapLength` between them, counted along the whole chain from its start (lane marks); each
// dash is a strip of its own, with rows at its two ends. Where a spline starts at the end of
// the one before it, the two share a mitred row (see Build), so the road has no gaps.
//
// The mesh is in the generator object's local space; normals are the splines' up directions.
// Every triangle (a, b, c) has cross(b - a, c - a) along its normal, so it is counter-clockwise
// seen from above the road. Texture coordinates: u runs 0 to 1 from the left edge to the right
// edge, v is the distance along the whole chain divided by the width (square tiles).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/mesh_data.h"
#include "platform/render/mesh_source.h"
#include "platform/scene/component.h"
#include "platform/splines/spline.h"

namespace engine {

class TrackMeshGenerator : public Component, public MeshSource {
public:
    static constexpr float kDefaultSampleSpacing = 0.5f;
    // A tenth of a pixel and less at the shipped camera.
    static constexpr float kDefaultStraightTolerance = 1e-3f;
    static constexpr std::size_t kMaxSamplesPerQuad = 64;
    // Rows per spline at most, whatever the spacing.
    static constexpr std::size_t kMaxRowsPerSpline = 1u << 16;
    // Dashes along the whole chain at most; a finer pattern lays one ribbon instead.
    static constexpr std::size_t kMaxDashes = 1u << 16;
    // Consecutive splines whose end and start are this close (world units) are joined.
    static constexpr float kJointTolerance = 1e-3f;
    // Joints that turn further than this keep the rows of both splines as they are.
    static constexpr float kMaxMitredTurnDegrees = 60.0f;

    // Settings: `splines`, `firstSpline`, `width`, `sampleSpacing`, `straightTolerance`,
    // `offset`, `height`, `dashLength`, `gapLength`.
    void Describe(FieldVisitor& fields) override;
    // Builds the mesh once the splines of the scene are built.
    void Awake() override;

    // Rebuilds the mesh when forced, when a spline of the chain was rebuilt since the last
    // build, when the chain or a setting changed; raises Mesh().version on every rebuild.
    // True when it rebuilt.
    bool Refresh(bool forceFull = false);

    const MeshData& Mesh() const override { return mesh_; }

    // The splines the road follows, in order (see above).
    std::vector<Spline*> Chain() const;

    void SetSplines(const std::vector<Spline*>& splines);
    void SetFirstSpline(Spline* spline);
    float Width() const { return width_; }
    void SetWidth(float width);
    void SetSampleSpacing(float spacing);
    void SetStraightTolerance(float tolerance);
    float Offset() const { return offset_; }
    void SetOffset(float offset);
    float Height() const { return height_; }
    void SetHeight(float height);
    // Dashes of `dash` units with `gap` units between them; a dash of 0 lays one ribbon.
    void SetDashes(float dash, float gap);

private:
    struct BuiltFrom {
        Ref<Spline> spline;
        std::uint64_t version;
    };

    bool Outdated(const std::vector<Spline*>& chain) const;
    void Build(const std::vector<Spline*>& chain);
    // The shared row where two splines of the chain meet.
    struct Joint {
        glm::vec3 right{1.0f, 0.0f, 0.0f};
        glm::vec3 up{0.0f, 1.0f, 0.0f};
        float scale = 1.0f;  // how much wider than `width` the row is
    };
    struct StripEnds {
        std::optional<Joint> start, end;
    };
    // Appends one strip of rows from `from` to `to` units along `spline`; `along` is the chain
    // distance at the spline's start. A row at the spline's very start or end follows `ends`.
    void AddStrip(const Spline& spline, float from, float to, float along, float spacing,
                  float tolerance, const StripEnds& ends);

    std::vector<Ref<Spline>> splines_;
    Ref<Spline> firstSpline_;
    float width_ = 4.0f;
    float sampleSpacing_ = kDefaultSampleSpacing;
    float straightTolerance_ = kDefaultStraightTolerance;
    float offset_ = 0.0f;
    float height_ = 0.0f;
    float dashLength_ = 0.0f;
    float gapLength_ = 0.0f;

    MeshData mesh_;
    std::vector<BuiltFrom> builtFrom_;
    bool settingsChanged_ = true;
};

}  // namespace engine
