// Track mesh: a ribbon of quads (or dashes of it) along every spline of the chain.
#include "platform/splines/track_mesh_generator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/log/log.h"
#include "platform/scene/transform.h"

namespace engine {

namespace {
// Normals closer than this light a vertex the same to the eye (well under 1/255 of a shade).
constexpr float kNormalTolerance = 1e-4f;
}  // namespace

void TrackMeshGenerator::Describe(FieldVisitor& fields) {
    fields("splines", splines_);
    fields("firstSpline", firstSpline_);
    fields("width", width_);
    fields("sampleSpacing", sampleSpacing_);
    fields("straightTolerance", straightTolerance_);
    fields("offset", offset_);
    fields("height", height_);
    fields("dashLength", dashLength_);
    fields("gapLength", gapLength_);
}

// Forced, because an empty chain equals an empty builtFrom_ and might pass for up to date; this
// way the mesh gets a new version in that case too.
void TrackMeshGenerator::Awake() { Refresh(true); }

// Collects the splines to lay, in order and without repeats: first the listed ones that still
// exist, then those reached from firstSpline_ through NextSpline().
std::vector<Spline*> TrackMeshGenerator::Chain() const {
    std::vector<Spline*> chain;
    auto contains = [&](Spline* s) {
        return std::find(chain.begin(), chain.end(), s) != chain.end();
    };
    for (const Ref<Spline>& ref : splines_)
        if (Spline* s = ref.Get(); s && !contains(s)) chain.push_back(s);
    // Stopping at a spline already in the chain ends the walk on a closed track. It also ends at a
    // listed one: with A and B listed and B as the first spline, nothing after B is added.
    for (Spline* s = firstSpline_.Get(); s && !contains(s); s = s->NextSpline()) chain.push_back(s);
    return chain;
}

// Needs no settingsChanged_: Outdated() compares the resulting chain with the one last built and
// notices the difference itself.
void TrackMeshGenerator::SetSplines(const std::vector<Spline*>& splines) {
    splines_.assign(splines.begin(), splines.end());
}

void TrackMeshGenerator::SetFirstSpline(Spline* spline) { firstSpline_ = spline; }

// Like the other setters of shape settings, this just marks the mesh as outdated; the mesh keeps
// its old shape until the next Refresh().
void TrackMeshGenerator::SetWidth(float width) {
    width_ = width;
    settingsChanged_ = true;
}

void TrackMeshGenerator::SetSampleSpacing(float spacing) {
    sampleSpacing_ = spacing;
    settingsChanged_ = true;
}

void TrackMeshGenerator::SetStraightTolerance(float tolerance) {
    straightTolerance_ = tolerance;
    settingsChanged_ = true;
}

void TrackMeshGenerator::SetOffset(float offset) {
    offset_ = offset;
    settingsChanged_ = true;
}

void TrackMeshGenerator::SetHeight(float height) {
    height_ = height;
    settingsChanged_ = true;
}

void TrackMeshGenerator::SetDashes(float dash, float gap) {
    dashLength_ = dash;
    gapLength_ = gap;
    settingsChanged_ = true;
}

// The order of the chain counts as well as its members, and the version catches a spline rebuilt
// in place. Moving this object alone does not make the mesh outdated.
bool TrackMeshGenerator::Outdated(const std::vector<Spline*>& chain) const {
    if (settingsChanged_ || chain.size() != builtFrom_.size()) return true;
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (builtFrom_[i].spline.Get() != chain[i] || builtFrom_[i].version != chain[i]->Version())
            return true;
    return false;
}

bool TrackMeshGenerator::Refresh(bool forceFull) {
    std::vector<Spline*> chain = Chain();
    // Must come before the comparison, since building a spline changes the version that Outdated()
    // looks at.
    for (Spline* s : chain) s->EnsureBuilt();
    if (!forceFull && !Outdated(chain)) return false;
    Build(chain);
    return true;
}

// Replaces the whole mesh: checks the settings, works out the joints between neighbouring splines,
// then lays one strip per spline or one per dash.
void TrackMeshGenerator::Build(const std::vector<Spline*>& chain) {
    // Recorded before the checks below, so that a setting that leaves the mesh empty is reported
    // once per change and not on every Refresh().
    settingsChanged_ = false;
    builtFrom_.clear();
    for (Spline* s : chain) builtFrom_.push_back(BuiltFrom{s, s->Version()});

    // The version is carried across the reset, so that it keeps rising and users of the mesh can
    // tell that it was replaced, even by an empty one.
    std::uint64_t version = mesh_.version + 1;
    mesh_ = MeshData{};
    mesh_.version = version;

    // The negated comparison also catches NaN, which fails every ordered comparison.
    if (!(width_ > 0.0f) || !std::isfinite(width_)) {
        Log::Error(fmt::format("TrackMeshGenerator on \"{}\": width must be a positive number, "
                               "got {}; the track mesh is empty",
                               GetGameObject().Name(), width_),
                   &GetGameObject());
        return;
    }
    if (!std::isfinite(offset_) || !std::isfinite(height_)) {
        Log::Error(fmt::format("TrackMeshGenerator on \"{}\": offset and height must be finite, "
                               "got {} and {}; the track mesh is empty",
                               GetGameObject().Name(), offset_, height_),
                   &GetGameObject());
        return;
    }
    float spacing = sampleSpacing_;
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
        Log::Error(fmt::format("TrackMeshGenerator on \"{}\": sampleSpacing must be a positive "
                               "number, got {}; using {}",
                               GetGameObject().Name(), spacing, kDefaultSampleSpacing),
                   &GetGameObject());
        // Just the local copy is replaced; the setting keeps its value, so the error returns with
        // the next rebuild.
        spacing = kDefaultSampleSpacing;
    }
    float tolerance = straightTolerance_;
    // Zero is allowed: it turns off the merging of rows in AddStrip().
    if (!(tolerance >= 0.0f) || !std::isfinite(tolerance)) {
        Log::Error(fmt::format("TrackMeshGenerator on \"{}\": straightTolerance must be a "
                               "number of 0 or more, got {}; using {}",
                               GetGameObject().Name(), tolerance, kDefaultStraightTolerance),
                   &GetGameObject());
        tolerance = kDefaultStraightTolerance;
    }
    float dash = dashLength_, gap = gapLength_;
    if (!std::isfinite(dash) || dash < 0.0f || !std::isfinite(gap) || gap < 0.0f) {
        Log::Error(fmt::format("TrackMeshGenerator on \"{}\": dashLength and gapLength must be "
                               "numbers of 0 or more, got {} and {}; laying one ribbon",
                               GetGameObject().Name(), dash, gap),
                   &GetGameObject());
        dash = 0.0f;
    }
    // A dash pattern without gaps is one ribbon.
    if (gap <= 0.0f) dash = 0.0f;
    if (dash > 0.0f) {
        // Estimates the dash count before any is laid: 90 units of track with a dash of 2 and a
        // gap of 1 make about 30. This bounds the dash loop below.
        double total = 0.0;
        for (const Spline* s : chain) total += std::max(0.0f, s->Length());
        if (total / (dash + gap) > static_cast<double>(kMaxDashes)) {
            Log::Error(fmt::format("TrackMeshGenerator on \"{}\": dashes of {} with gaps of {} "
                                   "make more than {} dashes; laying one ribbon",
                                   GetGameObject().Name(), dash, gap, kMaxDashes),
                       &GetGameObject());
            dash = 0.0f;
        }
    }

    // Where one spline of the chain starts at the end of the one before, both lay the same
    // row there: its sideways axis halves the turn and reaches out far enough to keep the
    // road's width on both sides (a mitred joint), so the road has no wedge-shaped gap at the
    // outside of the turn. Turns sharper than kMaxMitredTurnDegrees keep their own rows.
    std::vector<StripEnds> ends(chain.size());
    // Starts at 1 because a joint needs a spline before it; the first spline's start and the last
    // one's end keep their own rows.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const Spline& before = *chain[i - 1];
        const Spline& after = *chain[i];
        if (before.Length() <= 0.0f || after.Length() <= 0.0f) continue;
        SplineFrame a = before.Sample(before.Length());
        SplineFrame b = after.Sample(0.0f);
        if (glm::length(a.position - b.position) > kJointTolerance) continue;
        // Both axes have unit length, so their dot product is the cosine of the angle between
        // them. A smaller cosine means a sharper turn.
        const float cosTurn = glm::dot(a.right, b.right);
        if (cosTurn < std::cos(glm::radians(kMaxMitredTurnDegrees))) continue;
        Joint joint;
        // The sum of two unit vectors points halfway between them. For a turn of 60 degrees the
        // joint axis lies 30 degrees from each side, and the scale is 1 / 0.866, about 1.155.
        joint.right = glm::normalize(a.right + b.right);
        joint.up = glm::normalize(a.up + b.up);
        // The half-turn's cosine; the joint row is 1 / cos(turn / 2) times as wide.
        joint.scale = 1.0f / glm::dot(joint.right, a.right);
        ends[i - 1].end = joint;
        ends[i].start = joint;
    }

    float along = 0.0f;  // distance along the chain at the start of the current spline
    for (std::size_t c = 0; c < chain.size(); ++c) {
        const Spline& s = *chain[c];
        const float length = s.Length();
        if (length <= 0.0f) continue;
        if (dash <= 0.0f) {
            AddStrip(s, 0.0f, length, along, spacing, tolerance, ends[c]);
        } else {
            // The dashes that overlap this spline, in chain distance.
            const float period = dash + gap;
            // Begins with the dash that starts at or before this spline. With a dash of 2, a gap
            // of 1 and along at 25, k is 8 and the dash covers 24 to 26: the spline before laid
            // its first unit, this one lays the second.
            double k = std::floor(static_cast<double>(along) / period);
            for (;; k += 1.0) {
                // Multiplied out from k rather than summed up, so rounding errors do not build up
                // along the track.
                const float start = static_cast<float>(k * period);
                if (start >= along + length) break;
                const float from = std::max(start, along) - along;
                const float to = std::min(start + dash, along + length) - along;
                // Drops a first dash that ended before this spline: with along at 26.5, the dash
                // from 24 to 26 gives a negative end.
                if (to > from) AddStrip(s, from, to, along, spacing, tolerance, ends[c]);
            }
        }
        // Carrying the distance on keeps the dash pattern and the texture running without a break
        // from one spline to the next.
        along += length;
    }
}

// Lays the ribbon between two distances on one spline, where from is less than to. It samples rows
// across the road, drops those that a longer quad reproduces within the tolerance, and appends the
// rest to the mesh.
void TrackMeshGenerator::AddStrip(const Spline& spline, float from, float to, float along,
                                  float spacing, float tolerance, const StripEnds& ends) {
    const Transform& t = GetTransform();
    // Splines are sampled in world space, while the mesh is stored in this object's local space.
    // Points use this matrix; normals need its inverse transpose, which is simply the transpose of
    // the local-to-world matrix.
    const glm::mat4 toLocal = t.WorldToLocalMatrix();
    // Normals go to local space with the inverse transpose of the local-to-world matrix.
    const glm::mat3 normalToLocal = glm::transpose(glm::mat3(t.LocalToWorldMatrix()));
    const float half = 0.5f * width_;
    const float length = spline.Length();

    struct Row {
        float d;  // along the spline
        glm::vec3 left, right, normal;
    };
    // Rounding up keeps the steps no longer than the spacing: 10.2 units at 0.5 give 21 quads and
    // 22 rows.
    std::size_t n = static_cast<std::size_t>(std::ceil((to - from) / spacing));
    // A dash shorter than the spacing still gets one quad. At the upper limit the rows lie further
    // apart than the spacing asks.
    n = std::clamp<std::size_t>(n, 1, kMaxRowsPerSpline - 1);
    std::vector<Row> rows;
    rows.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        // The last row takes the end itself, not a rounded product, so that a strip reaching the
        // spline's end passes the joint test below.
        float d = i == n ? to : from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
        SplineFrame f = spline.Sample(d);
        glm::vec3 right = f.right, up = f.up;
        float reach = 1.0f;
        // A joint replaces the spline's own axes only where the strip touches that end of the
        // spline; a dash that starts or stops in between keeps a plain row.
        const std::optional<Joint>& joint = i == 0 && d <= 0.0f     ? ends.start
                                            : i == n && d >= length ? ends.end
                                                                    : std::nullopt;
        if (joint) {
            right = joint->right;
            up = joint->up;
            reach = joint->scale;
        }
        // The offset is stretched along with the width, so that the ribbon keeps its sideways
        // distance from both splines at a joint: an offset of 2 becomes 2.31 at a scale of 1.155.
        glm::vec3 centre = f.position + right * (offset_ * reach) + up * height_;
        rows.push_back({d, glm::vec3(toLocal * glm::vec4(centre - right * (half * reach), 1.0f)),
                        glm::vec3(toLocal * glm::vec4(centre + right * (half * reach), 1.0f)),
                        glm::normalize(normalToLocal * up)});
    }

    // Whether the quad from rows[k] to rows[j] draws every row between them to within the
    // tolerance, with their normal.
    auto oneQuad = [&](std::size_t k, std::size_t j) {
        const Row& a = rows[k];
        const Row& b = rows[j];
        if (glm::length(a.normal - b.normal) > kNormalTolerance) return false;
        // Each skipped row is compared with the point at the same fraction of the long quad: for
        // rows at 0, 1 and 4 units, the middle one is held against the point a quarter of the way
        // along each edge.
        for (std::size_t m = k + 1; m < j; ++m) {
            const Row& r = rows[m];
            const float s = (r.d - a.d) / (b.d - a.d);
            if (glm::length(r.left - glm::mix(a.left, b.left, s)) > tolerance ||
                glm::length(r.right - glm::mix(a.right, b.right, s)) > tolerance ||
                glm::length(r.normal - a.normal) > kNormalTolerance)
                return false;
        }
        return true;
    };
    std::vector<std::size_t> kept{0};
    if (tolerance > 0.0f) {
        // Stretches the current quad until row j no longer fits, then keeps row j - 1, the last
        // that did. If rows 0 to 3 are straight and row 4 bends away, row 3 is kept and the next
        // quad starts there. The sample limit also bounds how many rows oneQuad() checks again.
        for (std::size_t j = 2; j <= n; ++j)
            if (j - kept.back() > kMaxSamplesPerQuad || !oneQuad(kept.back(), j))
                kept.push_back(j - 1);
    } else {
        for (std::size_t j = 1; j < n; ++j) kept.push_back(j);
    }
    // Neither loop above adds row n, so the closing row appears once.
    kept.push_back(n);

    // Strips share one vertex list, so this strip's indices start after the vertices already
    // there.
    const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (std::size_t i : kept) {
        const Row& r = rows[i];
        // The texture repeats once per road width of track, which keeps its proportions: at 10
        // units along a road 4 wide, v is 2.5.
        const float v = (along + r.d) / width_;
        mesh_.positions.push_back(r.left);
        mesh_.positions.push_back(r.right);
        mesh_.normals.push_back(r.normal);
        mesh_.normals.push_back(r.normal);
        mesh_.uvs.emplace_back(0.0f, v);
        mesh_.uvs.emplace_back(1.0f, v);
    }
    for (std::uint32_t i = 0; i + 1 < kept.size(); ++i) {
        // Each row has two vertices, left then right, so the next row is two further on. With a
        // base of 0 the first quad is 0, 2, 1 and 1, 2, 3; both triangles turn the same way, and
        // changing the order of one would flip its face.
        std::uint32_t l0 = base + 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        mesh_.indices.insert(mesh_.indices.end(), {l0, l1, r0, r0, l1, r1});
    }
}

}  // namespace engine
