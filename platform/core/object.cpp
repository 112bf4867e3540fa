// Object identity and lifetime token.
#include "platform/core/object.h"

#include <atomic>

namespace engine {

namespace {
// Gives objects ids from one shared atomic counter starting at 1, and marks an object's token dead
// on destruction.
std::atomic<std::uint64_t> nextId{1};
}

Object::Object() : Object(std::string{}) {}

Object::Object(std::string name)
    : name_(std::move(name)), id_(nextId.fetch_add(1)), token_(std::make_shared<LifeToken>()) {}

Object::~Object() { token_->alive = false; }

}  // namespace engine
