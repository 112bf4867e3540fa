// Helpers for the spline tests: splines on objects of a world, and vector comparisons.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/scene/world.h"
#include "platform/splines/spline.h"

namespace spline_test {

inline testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                     float tolerance = 1e-4f) {
    float d = glm::length(actual - expected);
    if (d <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << d
           << " away from (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A spline on a new root object of `world`, built from `points`.
inline engine::Spline& MakeSpline(engine::World& world, std::vector<glm::vec3> points,
                                  const std::string& name = "spline") {
    auto& spline = world.CreateObject(name).AddComponent<engine::Spline>();
    spline.SetPoints(std::move(points));
    return spline;
}

}  // namespace spline_test
