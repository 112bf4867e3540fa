// Instanced, Lambert-lit drawing of the registry's meshes and the 3D text labels.
#include "platform/window/gl/scene_renderer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/window/gl/gl_api.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/prefetch.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_bounds.h"
#include "platform/render/text_mesh.h"
#include "platform/render/view_cover.h"
#include "platform/window/gl/gl_program.h"

namespace engine {

namespace {

const char* const kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // The normal matrix (inverse transpose) up to a positive factor: the cofactors, with the
    // sign of the determinant so that mirrored objects keep outward normals.
    vec3 a = aModel0.xyz, b = aModel1.xyz, c = aModel2.xyz;
    mat3 cofactors = mat3(cross(b, c), cross(c, a), cross(a, b));
    float det = dot(a, cross(b, c));
    vec3 normal = cofactors * aNormal * (det < 0.0 ? -1.0 : 1.0);
    float len = length(normal);
    vec3 n = len > 0.0 ? normal / len : vec3(0.0, 1.0, 0.0);
    // Lit per vertex: the light is directional and has no highlight, so across the faces of
    // these meshes the shade differs from lighting each pixel by less than the eye sees, and
    // a software renderer's pixels cost a colour each instead of the lighting.
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    // A little more ambient from above than from below keeps unlit sides readable.
    float ambient = uAmbient * (0.85 + 0.15 * n.y);
    vColor = vec4(aColor.rgb * (vec3(ambient) + uLightColor * diffuse * (1.0 - uAmbient)),
                  aColor.a);
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

const char* const kMeshFragment = R"(in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

const char* const kLabelVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kLabelFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    vec4 glyph = texture(uAtlas, vUv);
    fragColor = vec4(vColor.rgb * glyph.rgb, vColor.a * glyph.a);
    if (fragColor.a <= 0.004) discard;
}
)";

// Both glm and the shader keep matrices by column, so the 16 floats can be copied straight into
// the four column attributes.
void Store(InstanceData& out, const glm::mat4& world, const glm::vec4& color) {
    std::memcpy(out.model, glm::value_ptr(world), sizeof out.model);
    std::memcpy(out.color, glm::value_ptr(color), sizeof out.color);
}

// Alpha from this value up is drawn as opaque; 254/255, about 0.996, still counts as transparent.
constexpr float kOpaqueAlpha = 0.999f;
constexpr float kInvisibleAlpha = 0.002f;

}  // namespace

// The shader takes the dot product with this vector as a cosine, so it is normalized, to about
// (0.29, -0.84, 0.46).
glm::vec3 SceneRenderer::DefaultLightDirection() {
    return glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));
}

SceneRenderer::SceneRenderer()
    : meshProgram_(std::make_unique<GlProgram>(kMeshVertex, kMeshFragment, "mesh")),
      labelProgram_(std::make_unique<GlProgram>(kLabelVertex, kLabelFragment, "label")) {
    // Only the name is made here; Draw gives the buffer its storage once it knows how many bytes
    // it needs.
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &labelVao_);
    glGenBuffers(1, &labelBuffer_);
    glBindVertexArray(labelVao_);
    glBindBuffer(GL_ARRAY_BUFFER, labelBuffer_);
    // A label vertex is 9 floats, 36 bytes: position at byte 0, texture coordinates at 12, colour
    // at 20. DrawLabels must append them in this order.
    constexpr GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

SceneRenderer::~SceneRenderer() {
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &labelBuffer_);
    glDeleteVertexArrays(1, &labelVao_);
}

void SceneRenderer::Draw(const RenderRegistry& registry, glm::ivec2 targetSize,
                         const LabelFont& labelFont) {
    stats_ = {};
    const Camera* camera = registry.MainCamera();
    glm::vec4 background = camera ? camera->BackgroundColor() : Camera().BackgroundColor();
    const float aspect = targetSize.y > 0 ? static_cast<float>(targetSize.x) / targetSize.y : 1.0f;
    const glm::mat4 view = camera ? camera->ViewMatrix() : glm::mat4(1.0f);
    const glm::mat4 projection = camera ? camera->ProjectionMatrix(aspect) : glm::mat4(1.0f);
    const glm::mat4 viewProjection = projection * view;
    stats_.colorCleared =
        !(camera && skipCoveredClear_ && GroundCoversView(registry, viewProjection));
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(stats_.colorCleared ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    // The clear is handed over at once: a software renderer's raster threads clear the
    // picture while this thread gathers and submits the scene.
    Flush();
    if (!camera) {
        meshes_.EndFrame();
        return;
    }

    // Gather: opaque instances batch by batch, transparent ones aside for sorting.
    instances_.clear();
    transparent_.clear();
    opaque_.clear();
    blended_.clear();
    frustum_ = ViewFrustum::FromViewProjection(viewProjection);
    registry_ = &registry;
    if (culling_) TestBounds();
    for (const auto& batch : registry.Batches())
        GatherBatch(*batch, view, projection, static_cast<float>(targetSize.y));
    // Farthest first.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
    for (const Transparent& t : transparent_) {
        instances_.push_back(t.instance);
        if (!blended_.empty() && blended_.back().mesh == t.mesh)
            ++blended_.back().count;
        else
            blended_.push_back({t.mesh, instances_.size() - 1, 1});
    }

    // The instance buffer only grows: refilling it in place spares the driver a new
    // allocation every frame.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t bytes = instances_.size() * sizeof(InstanceData);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    glm::vec3 lightDirection = DefaultLightDirection();
    glm::vec3 lightColor(1.0f);
    if (const Light* light = registry.MainLight()) {
        lightDirection = light->Direction();
        lightColor = light->Color() * std::max(0.0f, light->Intensity());
    }
    meshProgram_->Use();
    glUniformMatrix4fv(meshProgram_->Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(meshProgram_->Uniform("uLightDirection"), 1, glm::value_ptr(lightDirection));
    glUniform3fv(meshProgram_->Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform1f(meshProgram_->Uniform("uAmbient"), kAmbient);

    // The camera's view mirrors, so outside faces turn clockwise on the screen.
    glFrontFace(Camera::kFrontFacesClockwiseOnScreen ? GL_CW : GL_CCW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Small objects first: whatever they cover of the large ones behind them fails the depth
    // test there instead of being shaded twice. The picture is the same in any order, but
    // where two surfaces lie at the very same depth.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Range& a, const Range& b) {
        return a.largestRadius < b.largestRadius;
    });
    // Parts of at least the set size, and not more of them than kMaxParts: each hand-over
    // costs the driver a pass over the picture's tiles.
    partTriangles_ = 0;
    if (trianglesPerFlush_ > 0) {
        std::size_t total = 0;
        for (const auto* ranges : {&opaque_, &blended_})
            for (const Range& range : *ranges)
                total += static_cast<std::size_t>(range.mesh->indexCount / 3) * range.count;
        partTriangles_ = std::max(trianglesPerFlush_, (total + kMaxParts - 1) / kMaxParts);
    }
    for (const Range& range : opaque_) DrawRange(range);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Range& range : blended_) DrawRange(range);
    glBindVertexArray(0);

    DrawLabels(registry, viewProjection, labelFont);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    meshes_.EndFrame();
    Flush();
}

bool SceneRenderer::GroundCoversView(const RenderRegistry& registry,
                                     const glm::mat4& viewProjection) const {
    for (const auto& batch : registry.Batches()) {
        if (batch->Key().kind != MeshKind::Plane) continue;
        const auto renderers = batch->Renderers();
        // A plane in a RenderBounds may be left out with it, so only planes on their own count.
        const std::span<const BoundsHandle> handles = registry.RendererBounds(*batch);
        for (std::size_t i = 0; i < renderers.size(); ++i) {
            if (i < handles.size() && handles[i].generation != 0) continue;
            if (renderers[i]->Color().a < kOpaqueAlpha) continue;
            if (PlaneCoversView(viewProjection, renderers[i]->WorldMatrix())) return true;
        }
    }
    return false;
}

void SceneRenderer::Flush() {
    glFlush();
    ++stats_.flushes;
    unflushed_ = 0;
}

void SceneRenderer::GatherBatch(const MeshBatch& batch, const glm::mat4& view,
                                const glm::mat4& projection, float pictureHeight) {
    const auto renderers = batch.Renderers();
    if (renderers.empty()) return;
    const MeshKind kind = batch.Key().kind;
    const bool detailed = HasDetailLevels(kind);
    const MeshData* finest = detailed ? DetailMesh(kind, 0) : batch.Mesh();
    if (!finest) return;
    std::array<GpuMesh*, kDetailLevels> gpu{};
    gpu[0] = meshes_.Prepare(batch.Key(), 0, *finest, instanceBuffer_);
    if (!gpu[0]) return;
    // Every level shares the finest level's bounds: the coarser ones lie inside them.
    const BoundingSphere bounds = gpu[0]->bounds;
    const glm::vec4 depthRow(-view[0][2], -view[1][2], -view[2][2], -view[3][2]);
    const float projectionScaleY = projection[1][1];
    auto meshAt = [&](int level) {
        if (!gpu[level])
            gpu[level] =
                meshes_.Prepare(batch.Key(), level, *DetailMesh(kind, level), instanceBuffer_);
        return gpu[level];
    };

    const std::size_t first = instances_.size();
    for (auto& list : detailInstances_) list.clear();
    std::array<float, kDetailLevels> largest{};
    const std::span<const BoundsHandle> handles =
        culling_ ? registry_->RendererBounds(batch) : std::span<const BoundsHandle>();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (culling_ && OutsideBounds(handles[i])) {
            ++stats_.culled;
            continue;
        }
        PrefetchAhead(renderers, handles, i);
        const MeshRenderer* r = renderers[i];
        const glm::vec4 color = r->Color();
        if (color.a < kInvisibleAlpha) continue;
        const glm::mat4 world = r->WorldMatrix();
        const BoundingSphere sphere = WorldBoundingSphere(bounds, world);
        if (culling_ && !frustum_.Intersects(sphere)) {
            ++stats_.culled;
            continue;
        }
        const float depth = glm::dot(depthRow, glm::vec4(sphere.center, 1.0f));
        int level = 0;
        if (detailed && levelsOfDetail_) {
            level = DetailLevelForRadius(
                ProjectedPixels(sphere.radius, depth, projectionScaleY, pictureHeight));
        }
        if (detailed) ++stats_.detailInstances[static_cast<std::size_t>(level)];
        float& radius = largest[static_cast<std::size_t>(level)];
        radius = std::max(radius, sphere.radius);
        if (color.a < kOpaqueAlpha) {
            transparent_.push_back({depth, meshAt(level), {}});
            Store(transparent_.back().instance, world, color);
            continue;
        }
        auto& list = detailed ? detailInstances_[static_cast<std::size_t>(level)] : instances_;
        list.emplace_back();
        Store(list.back(), world, color);
    }
    if (!detailed) {
        if (instances_.size() > first)
            opaque_.push_back({gpu[0], first, instances_.size() - first, largest[0]});
        return;
    }
    for (int level = 0; level < kDetailLevels; ++level) {
        const auto& list = detailInstances_[static_cast<std::size_t>(level)];
        if (list.empty()) continue;
        opaque_.push_back({meshAt(level), instances_.size(), list.size(),
                           largest[static_cast<std::size_t>(level)]});
        instances_.insert(instances_.end(), list.begin(), list.end());
    }
}

void SceneRenderer::TestBounds() {
    // Bounds lie scattered in memory like the objects they hold, and a step of the world has
    // just passed over many others since. Each stage asks for what a later one reads, a few
    // entries ahead: the bounds; their object's pose; the pose of its parent, which a world
    // matrix read after a move recomputes from (a crowd member's model below the member).
    constexpr std::size_t kBoundsAhead = 16, kObjectAhead = 10, kParentAhead = 5;
    const std::size_t n = registry_->BoundsIndexCount();
    auto ahead = [&](std::size_t i, std::size_t k) {
        return i + k < n ? registry_->BoundsAt(i + k) : nullptr;
    };
    boundsOutside_.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        PrefetchObject(ahead(i, kBoundsAhead));
        if (const RenderBounds* b = ahead(i, kObjectAhead)) b->GetGameObject().PrefetchPose();
        if (const RenderBounds* b = ahead(i, kParentAhead))
            if (const GameObject* parent = b->GetGameObject().Parent()) parent->PrefetchPose();
        if (const RenderBounds* bounds = registry_->BoundsAt(i))
            boundsOutside_[i] = !frustum_.Intersects(bounds->WorldSphere());
    }
}

void SceneRenderer::PrefetchAhead(std::span<MeshRenderer* const> renderers,
                                  std::span<const BoundsHandle> handles, std::size_t i) const {
    // The renderers in view and their transforms lie scattered in memory. Each stage asks for
    // what a later one will read, far enough ahead for memory to answer while the renderers
    // between are worked on: the renderer's colour and object pointer; its transform; its
    // parent's and its grandparent's (which its world matrix is composed from). Renderers in
    // bounds out of view are passed over without being touched, so they are not asked for.
    constexpr std::size_t kStateAhead = 16, kTransformAhead = 10, kParentAhead = 6,
                          kGrandparentAhead = 3;
    constexpr std::size_t kTransformLines = 4;
    const std::size_t n = renderers.size();
    auto needed = [&](std::size_t ahead) -> const MeshRenderer* {
        if (i + ahead >= n) return nullptr;
        if (!handles.empty() && OutsideBounds(handles[i + ahead])) return nullptr;
        return renderers[i + ahead];
    };
    if (const MeshRenderer* r = needed(kStateAhead)) {
        r->PrefetchDrawState();
        r->PrefetchOwner();
    }
    if (const MeshRenderer* r = needed(kTransformAhead))
        Prefetch(&r->GetTransform(), kTransformLines);
    // The parent pointer lies next to the transform, which has arrived by now.
    if (const MeshRenderer* r = needed(kParentAhead))
        if (const GameObject* parent = r->GetGameObject().Parent())
            Prefetch(&parent->GetTransform(), kTransformLines);
    if (const MeshRenderer* r = needed(kGrandparentAhead))
        if (const GameObject* parent = r->GetGameObject().Parent())
            if (const GameObject* grandparent = parent->Parent())
                Prefetch(&grandparent->GetTransform(), kTransformLines);
}

void SceneRenderer::DrawRange(const Range& range) {
    glBindVertexArray(range.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t perInstance = std::max<std::size_t>(range.mesh->indexCount / 3, 1);
    // A range that would take the triangles since the last flush past the budget is drawn in
    // parts, with a flush after each part that reaches it.
    std::size_t first = range.first;
    std::size_t left = range.count;
    while (left > 0) {
        std::size_t count = left;
        if (partTriangles_ > 0) {
            const std::size_t room = partTriangles_ > unflushed_ ? partTriangles_ - unflushed_ : 0;
            count = std::clamp<std::size_t>(room / perInstance, 1, left);
        }
        PointInstanceAttributes(first);
        glDrawElementsInstanced(GL_TRIANGLES, range.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        unflushed_ += count * perInstance;
        if (partTriangles_ > 0 && unflushed_ >= partTriangles_) Flush();
        first += count;
        left -= count;
    }
    ++stats_.meshDraws;
    stats_.instances += static_cast<int>(range.count);
    stats_.triangles += perInstance * range.count;
}

void SceneRenderer::DrawLabels(const RenderRegistry& registry, const glm::mat4& viewProjection,
                               const LabelFont& labelFont) {
    const ImFont* font = labelFont.font;
    if (!font || !labelFont.texture || registry.Texts().empty()) return;
    labelVertices_.clear();
    const float lineHeight = font->FontSize;
    for (const TextMesh* label : registry.Texts()) {
        const std::string& text = label->GetText();
        glm::vec4 color = label->Color();
        if (text.empty() || color.a < kInvisibleAlpha) continue;
        ++stats_.labels;
        const glm::mat4 world = label->WorldMatrix();
        // With a character size of 0.5 and a font size of 20, one font pixel is 0.025 world units.
        const float unit = label->CharacterSize() / lineHeight;  // world units per font pixel
        // Lines centred on the object, the block centred vertically.
        int lineCount = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        // Two lines of height 20 give top = 20: the lines start at y = 20 and y = 0, and the block
        // ends at -20.
        float top = lineCount * lineHeight * 0.5f;
        const char* p = text.c_str();
        const char* end = p + text.size();
        for (int line = 0; line < lineCount; ++line) {
            const char* lineEnd = std::find(p, end, '\n');
            // The huge maximum width and the wrap width of 0 keep the line whole, so breaks come
            // only from newlines in the text.
            float width = font->CalcTextSizeA(lineHeight, 1e9f, 0.0f, p, lineEnd).x;
            float x = -width * 0.5f;
            float y = top - line * lineHeight;  // the line's top, y up
            while (p < lineEnd) {
                unsigned int c = 0;
                int used = ImTextCharFromUtf8(&c, p, lineEnd);
                // At least one byte is consumed, so the loop ends even if the decoder reports no
                // progress.
                p += used > 0 ? used : 1;
                const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c));
                if (!g) continue;
                // Invisible glyphs such as spaces add no quad but still advance x below.
                if (g->Visible) {
                    // Glyph boxes are in font pixels, y down from the line's top.
                    glm::vec3 corners[4] = {
                        {x + g->X0, y - g->Y0, 0.0f},
                        {x + g->X1, y - g->Y0, 0.0f},
                        {x + g->X1, y - g->Y1, 0.0f},
                        {x + g->X0, y - g->Y1, 0.0f},
                    };
                    glm::vec2 uvs[4] = {
                        {g->U0, g->V0}, {g->U1, g->V0}, {g->U1, g->V1}, {g->U0, g->V1}};
                    const int order[6] = {0, 1, 2, 0, 2, 3};
                    for (int k : order) {
                        // Corners are transformed on the CPU, so labels with different matrices
                        // can share one draw call.
                        glm::vec4 w = world * glm::vec4(corners[k] * unit, 1.0f);
                        labelVertices_.insert(labelVertices_.end(),
                                              {w.x, w.y, w.z, uvs[k].x, uvs[k].y, color.r, color.g,
                                               color.b, color.a});
                    }
                }
                x += g->AdvanceX;
            }
            // Steps over the newline; after the last line p stays at the end of the text.
            p = lineEnd < end ? lineEnd + 1 : end;
        }
    }
    if (labelVertices_.empty()) return;
    labelProgram_->Use();
    glUniformMatrix4fv(labelProgram_->Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform1i(labelProgram_->Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, labelFont.texture);
    // Culling is turned off so that the flat quads show from both sides.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(labelVao_);
    glBindBuffer(GL_ARRAY_BUFFER, labelBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(labelVertices_.size() * sizeof(float)),
                 labelVertices_.data(), GL_STREAM_DRAW);
    // Nine floats make a vertex and six vertices a glyph, so each visible glyph adds 54 floats.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(labelVertices_.size() / 9));
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace engine
