// Image: a UI rectangle filled with its colour, or with a sprite (an image resource by name)
// tinted by its colour.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    void Describe(FieldVisitor& fields) override;

    // Resource name of the picture; empty: a plain colour rectangle.
    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }

private:
    std::string sprite_;
};

}  // namespace engine
