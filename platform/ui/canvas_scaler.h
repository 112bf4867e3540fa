// CanvasScaler: how the 2D layer follows the screen's size. Layouts are authored on a
// reference screen (the game's is 1080 x 1920, portrait); on a screen of W x H pixels every
// UI pixel measure (UIRect offsets, font sizes) is multiplied by
//
//     s = min(W / referenceWidth, H / referenceHeight)
//
// which is the "expand" rule of engine canvases: the reference screen, scaled by s, always
// fits inside the real one, so whatever fits its box on the reference fits it on any screen,
// and the extra room of a longer or wider screen goes to the anchors (boxes anchored by
// fractions of the screen grow with it, texts do not). Examples: 720 x 1280 gives 2/3,
// 1080 x 2400 gives 1, 1440 x 3200 gives 4/3, landscape 1920 x 1080 gives 0.5625.
// Without a reference resolution (a width or height of 0) one UI unit is one pixel.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct CanvasScaler {
    glm::vec2 referenceResolution{0.0f, 0.0f};

    // The factor from UI units to pixels on a screen of `screenSize` pixels.
    float ScaleFactor(glm::vec2 screenSize) const;
};

// The reference screen the game's layouts are authored on.
inline constexpr glm::vec2 kGameReferenceResolution{1080.0f, 1920.0f};

// The live runtime's scale factor for a screen of `screenSize`; 1 when no runtime runs.
float CanvasScaleFactor(glm::vec2 screenSize);

}  // namespace engine
