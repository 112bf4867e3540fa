// UiOverlay: the 2D layer of the window, drawn with Dear ImGui's draw lists (no ImGui windows)
// over the 3D scene, in content pixels. In order: the UI graphics of the scene in hierarchy
// order (images as sprites or rounded shapes, texts in DejaVu Sans with their alignment, light
// texts over a soft dark shadow, text fields with their text and caret; colours times the
// canvas groups' alpha; buttons tinted while pressed or not interactable), the commands of
// the immediate-mode debug pass, the rate prompt's dialog while it shows, and a border flash
// for a haptic pulse. Offsets and font sizes of the UI follow the canvas scale factor of the
// content's size (canvas_scaler.h). It only draws: layout and hit testing are the UI
// toolkit's. Each frame it keeps where every text of the scene went (DrawnTexts), as laid
// out with the font it was drawn with. Owns the process's ImGui context; one overlay at a
// time. Needs a current GL context.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/pixel_rect.h"
#include "platform/ui/text.h"
#include "platform/window/gl/scene_renderer.h"
#include "platform/window/text_layout.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class Runtime;
class SpriteCache;
class UiFonts;
class Graphic;
struct GuiCommand;

// A haptic pulse as the window shows it: how strong (0..1) and how far through its time
// (0 at its start, 1 at its end).
struct HapticFlash {
    float strength = 1.0f;
    float progress = 0.0f;
};

struct OverlayStats {
    int graphics = 0;     // UI graphics drawn in the last frame
    int guiCommands = 0;  // debug pass elements drawn
    bool dialog = false;  // the rate prompt dialog was drawn
    bool flash = false;   // a haptic flash was drawn
};

// A text of the scene's UI as drawn in the last frame (text fields included, shadows not).
// Rectangles are content pixels with the origin bottom-left, as the UI's layout. `graphic`
// and `text` observe the scene and are valid until it changes.
struct DrawnText {
    const Graphic* graphic = nullptr;
    std::string_view text;
    PixelRect box;     // the rectangle the text is laid out in
    PixelRect bounds;  // the extent of its drawn lines
    int lines = 0;
    int wrapBreaks = 0;     // lines that begin because the one before was too wide
    float fontSize = 0.0f;  // pixels as drawn
};

class UiOverlay {
public:
    // `assetsRoot` is searched for fonts, `resourcesRoot` holds the sprites.
    UiOverlay(glm::ivec2 contentSize, const std::filesystem::path& assetsRoot,
              const std::filesystem::path& resourcesRoot);
    ~UiOverlay();
    UiOverlay(const UiOverlay&) = delete;
    UiOverlay& operator=(const UiOverlay&) = delete;

    // The glyphs the scene's 3D labels are drawn with.
    LabelFont SceneLabelFont() const;
    bool HasTrueTypeFont() const;

    // Builds this frame's 2D layer from the runtime's state and draws it into the bound
    // target (of the content's size) over what is there.
    void Draw(Runtime& runtime, float deltaSeconds, const std::optional<HapticFlash>& flash);

    const OverlayStats& Stats() const { return stats_; }
    const std::vector<DrawnText>& DrawnTexts() const { return drawnTexts_; }

private:
    const TextLayout& DrawText(ImDrawList& list, const ImFont* font, float size,
                               const ScreenBox& box, TextAnchor anchor, unsigned color,
                               std::string_view text, bool wrap = true);
    void Record(const Graphic& graphic, std::string_view text, const ScreenBox& box,
                const TextLayout& layout, float fontSize);
    void DrawGraphic(ImDrawList& list, const Graphic& graphic, double realTime);
    void DrawGuiCommand(ImDrawList& list, const GuiCommand& command);
    void DrawRatePrompt(ImDrawList& list, Runtime& runtime);
    void DrawFlash(ImDrawList& list, const HapticFlash& flash);

    glm::ivec2 contentSize_;
    std::unique_ptr<UiFonts> fonts_;
    std::unique_ptr<SpriteCache> sprites_;
    OverlayStats stats_;
    TextLayout layout_;  // the last text's lines, reused from text to text
    std::vector<DrawnText> drawnTexts_;
};

}  // namespace engine
