// A runtime with in-memory preferences for the render tests, and small scene helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/render/camera.h"
#include "platform/render/render_registry.h"
#include "platform/render/virtual_camera.h"
#include "platform/runtime/runtime.h"

namespace render_test {

// Keeping preferences in memory means that a test neither reads what an earlier run stored nor
// leaves anything behind.
inline engine::RuntimeOptions TestOptions() {
    engine::RuntimeOptions o;
    o.inMemoryPreferences = true;
    return o;
}

inline constexpr double kFrame = 1.0 / 60.0;

// Compares the straight-line distance, not each component: being off by 1e-4 on two axes gives
// about 1.41e-4 and fails the default tolerance.
inline bool NearVec3(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::length(a - b) <= eps;
}

// Test base owning one runtime. GoogleTest builds a new fixture object for each test, so the world
// and the registry start afresh every time.
class RenderTest : public testing::Test {
protected:
    engine::World& World() { return rt.GetWorld(); }
    engine::RenderRegistry& Registry() { return rt.Render(); }

    // The tag is set before the camera component is added, so the object already carries it when
    // the camera is enabled.
    engine::Camera& AddMainCamera(const std::string& name = "Main Camera") {
        engine::GameObject& o = World().CreateObject(name);
        o.SetTag("MainCamera");
        return o.AddComponent<engine::Camera>();
    }
    engine::VirtualCamera& AddVirtualCamera(const std::string& name, engine::GameObject* follow,
                                            glm::vec3 offset) {
        auto& v = World().CreateObject(name).AddComponent<engine::VirtualCamera>();
        v.SetFollow(follow);
        v.SetFollowOffset(offset);
        return v;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kFrame);
    }

    engine::Runtime rt{TestOptions()};
};

}  // namespace render_test
