// A window on SDL's offscreen video driver (no display needed) with its OpenGL context, a
// runtime with in-memory preferences at a small screen size, and a game view that draws the
// runtime's scene; plus pixel reads of the drawn picture. Suites that open a GL context end in
// "OnGl": their processes run without leak checks, since the GL driver and SDL's D-Bus
// connection keep allocations they never free.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/app/asset_paths.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/runtime/runtime.h"
#include "platform/window/game_view.h"
#include "platform/window/window.h"
#include "support/test_support.h"

namespace window_test {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

class SceneOnGl : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::WindowOptions wo;
        wo.contentSize = {kWidth, kHeight};
        wo.vsync = false;
        auto opened = engine::Window::Open(wo);
        ASSERT_TRUE(opened.window) << opened.error;
        window = std::move(opened.window);
        testing_support::TestRuntime run;
        run.width = kWidth;
        run.height = kHeight;
        run.assets = resources.Path();
        rt = std::make_unique<engine::Runtime>(testing_support::Options(run));
        view = std::make_unique<engine::GameView>(glm::ivec2(kWidth, kHeight),
                                                  engine::FindAssetsRoot(), resources.Path());
    }
    void TearDown() override {
        view.reset();
        rt.reset();
        window.reset();
    }

    engine::World& World() { return rt->GetWorld(); }

    // A main camera at the origin looking along +z, and a light from above.
    engine::Camera& AddCamera(glm::vec4 background = {0.0f, 0.0f, 0.0f, 1.0f}) {
        engine::GameObject& o = World().CreateObject("Main Camera");
        o.SetTag("MainCamera");
        auto& camera = o.AddComponent<engine::Camera>();
        camera.SetBackgroundColor(background);
        return camera;
    }
    engine::MeshRenderer& AddMesh(engine::MeshKind kind, glm::vec3 position, glm::vec4 color,
                                  const std::string& name = "mesh") {
        engine::GameObject& o = World().CreateObject(name);
        o.GetTransform().SetPosition(position);
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.SetKind(kind);
        r.SetColor(color);
        return r;
    }

    // Runs a frame and draws it.
    void Frame() {
        rt->Step(1.0 / 60.0);
        view->Draw(*rt, 1.0f / 60.0f);
        pixels = view->Target().ReadPixels();
    }
    // RGBA at content pixel (x, y), origin bottom-left as the input.
    glm::vec4 Pixel(int x, int y) const {
        std::size_t row = static_cast<std::size_t>(kHeight - 1 - y);
        std::size_t i = (row * kWidth + static_cast<std::size_t>(x)) * 4;
        return glm::vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
    }
    glm::vec4 PixelAt(glm::vec2 p) const {
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Pixels of the rectangle [x0, x1) x [y0, y1) whose brightness (the channel mean) is
    // above `threshold`.
    int BrightPixels(int x0, int y0, int x1, int y1, float threshold = 0.6f) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                glm::vec4 p = Pixel(x, y);
                if ((p.r + p.g + p.b) / 3.0f > threshold) ++n;
            }
        return n;
    }

    testing_support::TempDir resources{"window-resources"};
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<engine::GameView> view;
    std::vector<std::uint8_t> pixels;
};

}  // namespace window_test
