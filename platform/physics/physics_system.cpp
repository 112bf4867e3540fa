// The physics phase of the frame: the fixed-step accumulator around the physics world.
#include "platform/physics/physics_system.h"

#include "platform/physics/physics_world.h"

namespace engine {

namespace {
// Frame times are floats; a frame a hair shorter than the step still runs it.
constexpr double kStepTolerance = 1e-6;
}  // namespace

PhysicsSystem::PhysicsSystem(PhysicsOptions options)
    : world_(std::make_unique<PhysicsWorld>(options)) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Advance(double scaledDelta) {
    accumulator_ += scaledDelta;
    int steps = 0;
    while (accumulator_ + kStepTolerance >= kFixedTimeStep) {
        if (steps == kMaxStepsPerFrame) {
            accumulator_ = 0.0;
            break;
        }
        world_->Step(static_cast<float>(kFixedTimeStep));
        accumulator_ -= kFixedTimeStep;
        ++steps;
    }
}

glm::vec3 PhysicsSystem::Gravity() const { return world_->Gravity(); }
void PhysicsSystem::SetGravity(const glm::vec3& gravity) { world_->SetGravity(gravity); }
long PhysicsSystem::StepCount() const { return world_->StepCount(); }
std::size_t PhysicsSystem::TriggerPairCount() const { return world_->TriggerPairCount(); }

}  // namespace engine
