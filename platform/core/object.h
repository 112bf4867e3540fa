// Base of every engine object (scene objects, components, data assets): a name, an id and the
// lifetime token that handles observe, so a destroyed object reads as absent everywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared between an object and the handles that observe it. The object clears `alive` in its
// destructor; handles test it before every access. `listening` ends earlier, when the object's
// destruction step begins: event subscriptions bound to the object test it before each call.
struct LifeToken {
    bool alive = true;
    bool listening = true;

    bool IsListening() const { return alive && listening; }
};

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t InstanceId() const { return id_; }

    // True once destruction has been requested; the object stays present until the runtime
    // actually destroys it at the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    const std::shared_ptr<LifeToken>& Token() const { return token_; }

    // Set by the runtime when a destruction is requested.
    void MarkDestroyRequested() { destroyRequested_ = true; }

    // Ends every event subscription bound to this object. The runtime calls it when the
    // object's destruction step begins; the destructor does it for objects outside the world.
    void EndSubscriptions() { token_->listening = false; }

private:
    std::string name_;
    std::uint64_t id_;
    std::shared_ptr<LifeToken> token_;
    bool destroyRequested_ = false;
};

}  // namespace engine
