// The 2D layer on ImGui draw lists.
#include "platform/window/ui_overlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "platform/window/gl/gl_api.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/packages/rate_prompt.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/debug_gui.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rate_prompt_dialog.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_raycast.h"
#include "platform/window/sprite_cache.h"
#include "platform/window/text_layout.h"
#include "platform/window/ui_fonts.h"

namespace engine {

namespace {

// Paints a frame's 2D layer by filling ImGui's background draw list and rendering it once. Draw
// resets the frame's statistics and text records, opens an ImGui frame, then adds graphics, debug
// commands, the dialog and the flash, each covering what was added before. Text goes through
// DrawText, which lays it out into the one shared `layout_`; scene texts are then copied to
// `drawnTexts_` by Record. Scene and dialog rectangles have their origin at the bottom left and
// are flipped by ToBox, while debug commands are used as they come. The constructor sets up the
// context, the fonts and the GL backend in that order, and the destructor undoes the backend
// first.
ImU32 Col(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// A rectangle in ImGui's space (origin top-left), as ImGui's draw calls take it.
struct Box {
    ImVec2 min, max;
    // Lets a Box go straight to DrawText and Record, which take the layout's own rectangle type.
    operator ScreenBox() const { return {glm::vec2(min.x, min.y), glm::vec2(max.x, max.y)}; }
};

// A UI rectangle (origin bottom-left) in ImGui's space (origin top-left), and back.
Box ToBox(const PixelRect& r, float screenHeight) {
    // Flipping y swaps the edges, so the top of the UI rectangle gives the smaller y: on a screen
    // 1920 high, 100 to 300 becomes 1620 to 1820.
    return {ImVec2(r.min.x, screenHeight - r.max.y), ImVec2(r.max.x, screenHeight - r.min.y)};
}
ImVec2 Im(glm::vec2 v) { return ImVec2(v.x, v.y); }
PixelRect FromBox(const ScreenBox& b, float screenHeight) {
    return {glm::vec2(b.min.x, screenHeight - b.max.y), glm::vec2(b.max.x, screenHeight - b.min.y)};
}

int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right

// Shapes smaller than the screen get rounded corners; a full-screen panel stays square.
float RoundingFor(const Box& box, glm::vec2 screen, float scale) {
    float w = box.max.x - box.min.x, h = box.max.y - box.min.y;
    // One pixel of slack keeps a full-screen panel square when its computed size falls a fraction
    // short.
    if (w >= screen.x - 1.0f && h >= screen.y - 1.0f) return 0.0f;
    // The radius is capped at a fifth of the shorter side: at scale 1 a 400 x 100 box gets 20, a
    // 500 x 300 box the full 24.
    return std::min(24.0f * scale, 0.2f * std::min(w, h));
}

glm::vec4 Darker(glm::vec4 c, float f) { return glm::vec4(glm::vec3(c) * f, c.a); }

// The weights are those of Rec. 709 and add up to 1. Against the threshold below, white (1) and
// pure green (0.7152) count as light, pure red (0.2126) does not.
float Luminance(glm::vec4 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
constexpr float kShadowedLuminance = 0.55f;
constexpr float kShadowAlpha = 0.55f;

}  // namespace

UiOverlay::UiOverlay(glm::ivec2 contentSize, const std::filesystem::path& assetsRoot,
                     const std::filesystem::path& resourcesRoot)
    : contentSize_(glm::max(contentSize, glm::ivec2(1))),
      sprites_(std::make_unique<SpriteCache>(resourcesRoot)) {
    IMGUI_CHECKVERSION();
    // The context comes first because the font atlas belongs to its IO. With both file names null,
    // ImGui keeps no settings or log file.
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    try {
        fonts_ = std::make_unique<UiFonts>(*io.Fonts, assetsRoot);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the context has
        // to be destroyed here.
        ImGui::DestroyContext();
        throw;
    }
    // Creating the device objects builds the atlas and uploads its texture, so the fonts must
    // already be in it. Doing it now also means SceneLabelFont has a texture before the first
    // Draw.
    if (!ImGui_ImplOpenGL3_Init(gl::kImGuiShaderVersion) ||
        !ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        ImGui::DestroyContext();
        throw std::runtime_error("the 2D layer cannot start on this OpenGL driver");
    }
}

UiOverlay::~UiOverlay() {
    // The backend keeps its state in the ImGui context, so it shuts down while that still exists.
    // The members go after this body: the sprites then delete their textures, and the font bytes
    // outlive the atlas that points to them.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

LabelFont UiOverlay::SceneLabelFont() const {
    // The backend stores the GL texture name in TexID, so the cast gives back a plain texture name
    // for the label renderer.
    return LabelFont{
        fonts_->Largest(FontWeight::Bold),
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(ImGui::GetIO().Fonts->TexID))};
}

bool UiOverlay::HasTrueTypeFont() const { return fonts_->TrueType(); }

void UiOverlay::Draw(Runtime& runtime, float deltaSeconds,
                     const std::optional<HapticFlash>& flash) {
    stats_ = {};
    drawnTexts_.clear();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(contentSize_.x), static_cast<float>(contentSize_.y));
    // With the display size in content pixels and a scale of 1, one ImGui unit is one pixel of the
    // target.
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui needs a time step above zero, so a frame with no elapsed time is passed as 1/60
    // second.
    io.DeltaTime = deltaSeconds > 0.0f ? deltaSeconds : 1.0f / 60.0f;
    // The backend's new frame goes before ImGui's, and the background list may be filled only
    // after both.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();

    // Only the blinking of a text field's caret uses this time.
    const double realTime = runtime.Time().RealtimeSinceStartup();
    for (const Graphic* graphic : GraphicsInDrawOrder(runtime.GetWorld())) {
        DrawGraphic(list, *graphic, realTime);
    }
    for (const GuiCommand& command : runtime.Gui().Commands()) DrawGuiCommand(list, command);
    DrawRatePrompt(list, runtime);
    if (flash) DrawFlash(list, *flash);

    // Until here the calls only record geometry. The sprite textures are first read in this step,
    // so they must live until it is done.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

const TextLayout& UiOverlay::DrawText(ImDrawList& list, const ImFont* font, float size,
                                      const ScreenBox& box, TextAnchor anchor, unsigned color,
                                      std::string_view text, bool wrap) {
    // Without a font the shared layout is emptied as well, so the caller does not get the lines of
    // the text before.
    if (!font) {
        layout_.lines.clear();
        layout_.wrapBreaks = 0;
        layout_.bounds = ScreenBox{box.min, box.min};
        return layout_;
    }
    // The result refers to `layout_`, which the next call overwrites; a caller must be done with
    // it before drawing another text.
    LayoutText(*font, size, box, anchor, text, wrap, layout_);
    for (const TextLine& line : layout_.lines)
        if (line.begin != line.end)
            list.AddText(font, size, Im(line.position), color, line.begin, line.end);
    return layout_;
}

void UiOverlay::DrawGraphic(ImDrawList& list, const Graphic& graphic, double realTime) {
    const glm::vec2 screen(contentSize_);
    const float alpha = graphic.EffectiveAlpha();
    glm::vec4 color = graphic.Color();
    // The effective alpha replaces the colour's own alpha instead of multiplying it.
    color.a = alpha;
    const Box box = ToBox(graphic.ScreenRect(screen), screen.y);
    const float scale = CanvasScaleFactor(screen);
    // A graphic with no area draws nothing, and its text gets no record.
    if (box.max.x <= box.min.x || box.max.y <= box.min.y) return;

    if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        if (alpha <= 0.0f || text->GetText().empty()) return;
        ++stats_.graphics;
        FontWeight weight =
            text->Style() == FontStyle::Bold ? FontWeight::Bold : FontWeight::Regular;
        const float size = static_cast<float>(text->FontSize()) * scale;
        const ImFont* font = fonts_->Pick(weight, size);
        // Light text gets a soft dark shadow, so it reads over a bright 3D scene as well.
        if (Luminance(color) > kShadowedLuminance) {
            // The offset is a twentieth of the font size but at least 2 pixels: size 100 gives 5,
            // size 30 gives 2.
            const float shift = std::max(2.0f, std::round(size * 0.05f));
            // The box is moved, not resized, so the shadow breaks into the same lines as the text.
            const Box shadow{ImVec2(box.min.x + shift, box.min.y + shift),
                             ImVec2(box.max.x + shift, box.max.y + shift)};
            // The shadow goes first, both to lie under the text and to leave the text's own layout
            // in `layout_` for Record. Its alpha follows the text's, so the two fade together.
            DrawText(list, font, size, shadow, text->Alignment(),
                     Col({0.0f, 0.0f, 0.0f, kShadowAlpha * alpha}), text->GetText());
        }
        const TextLayout& drawn =
            DrawText(list, font, size, box, text->Alignment(), Col(color), text->GetText());
        Record(graphic, text->GetText(), box, drawn, size);
        // Returning here keeps texts out of the button tints below.
        return;
    }
    // Images and text fields; on a button, the pressed and the disabled look.
    if (const Button* button = graphic.GetGameObject().GetComponent<Button>()) {
        // The disabled look is tested first, so a button that is also pressed still looks
        // disabled.
        if (!button->IsInteractable())
            color = glm::vec4(glm::vec3(color) * 0.78f, color.a * 0.5f);
        else if (button->IsPressed())
            color = Darker(color, 0.8f);
    }
    // Only the background depends on this test; a field with a transparent one still shows its
    // text and caret.
    if (color.a > 0.0f) {
        ++stats_.graphics;
        const float rounding = RoundingFor(box, screen, scale);
        const auto* image = dynamic_cast<const Image*>(&graphic);
        // The cache is asked only for images that name a sprite, so a plain image causes no lookup
        // and no warning.
        const SpriteCache::Sprite* sprite =
            image && !image->Sprite().empty() ? &sprites_->Get(image->Sprite()) : nullptr;
        // A sprite is stretched over the whole rectangle with square corners and multiplied by the
        // colour; the rounding applies only to the plain shape.
        if (sprite && sprite->texture)
            list.AddImage(
                reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(sprite->texture)),
                box.min, box.max, ImVec2(0, 0), ImVec2(1, 1), Col(color));
        else
            list.AddRectFilled(box.min, box.max, Col(color), rounding);
    }
    if (const auto* field = dynamic_cast<const InputField*>(&graphic)) {
        // The field's text has a colour of its own, apart from the graphic's, so the canvas
        // groups' alpha has to be applied to it separately.
        float groupAlpha = GroupEffectOn(field->GetGameObject()).alpha;
        const float size = static_cast<float>(field->FontSize()) * scale;
        // Padding is at the sides only, with a minimum of 8 pixels: size 40 gives 14, size 20
        // gives 8.
        const float pad = std::max(8.0f, size * 0.35f);
        const Box inner{ImVec2(box.min.x + pad, box.min.y), ImVec2(box.max.x - pad, box.max.y)};
        bool empty = field->GetText().empty();
        glm::vec4 textColor = field->TextColor();
        // The placeholder is drawn at half the alpha of typed text.
        textColor.a *= groupAlpha * (empty ? 0.5f : 1.0f);
        std::string shown = empty ? field->Placeholder() : field->GetText();
        const ImFont* font = fonts_->Pick(FontWeight::Regular, size);
        const TextLayout& drawn =
            DrawText(list, font, size, inner, field->Alignment(), Col(textColor), shown, false);
        // The record gets the field's own string, since its view would outlive `shown`, which is
        // local to this block.
        Record(graphic, empty ? field->Placeholder() : field->GetText(), inner, drawn, size);
        if (field->IsFocused()) {
            // The frame's alpha comes from the groups alone, so focus is visible even on a field
            // with a transparent background.
            list.AddRect(box.min, box.max, Col(glm::vec4(0.2f, 0.55f, 1.0f, groupAlpha)),
                         RoundingFor(box, screen, scale), 0, 4.0f * scale);
            // The caret shows for the first 0.6 of each second.
            if (std::fmod(realTime, 1.0) < 0.6) {
                // The caret after the text (or at the start of an empty field).
                float w = empty ? 0.0f : font->CalcTextSizeA(size, FLT_MAX, 0.0f, shown.c_str()).x;
                float x = inner.min.x;
                // The caret sits where the aligned text ends. Centred between 100 and 500, a text
                // 80 wide spans 260 to 340, and the formula gives 340; right-aligned text ends at
                // the inner edge whatever its width.
                if (Column(field->Alignment()) == 1)
                    x = (inner.min.x + inner.max.x + w) * 0.5f;
                else if (Column(field->Alignment()) == 2)
                    x = inner.max.x;
                else
                    x += w;
                float cy = (box.min.y + box.max.y) * 0.5f;
                glm::vec4 caret = field->TextColor();
                caret.a *= groupAlpha;
                // The line is 1.1 font sizes tall and a fourteenth of one thick, at least 2
                // pixels: size 56 gives 4.
                list.AddLine(ImVec2(x + 2.0f, cy - size * 0.55f),
                             ImVec2(x + 2.0f, cy + size * 0.55f), Col(caret),
                             std::max(2.0f, size / 14.0f));
            }
        }
    }
}

void UiOverlay::DrawGuiCommand(ImDrawList& list, const GuiCommand& c) {
    ++stats_.guiCommands;
    // These rectangles already have their origin at the top left, so they are not flipped, and
    // neither they nor the font size follow the canvas scale.
    const ImVec2 min(c.rect.x, c.rect.y);
    const ImVec2 max(c.rect.x + c.rect.width, c.rect.y + c.rect.height);
    const Box box{min, max};
    // A font size of zero or less means the default of 28 pixels.
    const float size = c.fontSize > 0 ? static_cast<float>(c.fontSize) : 28.0f;
    const ImFont* font = fonts_->Pick(FontWeight::Regular, size);
    glm::vec4 tint = c.color;
    // All parts of an element are multiplied by the tint, so halving its alpha here fades the
    // fill, the border and the text alike.
    if (!c.enabled) tint.a *= 0.5f;
    const ImU32 textColor = Col(tint);
    switch (c.kind) {
        case GuiCommandKind::Label:
            DrawText(list, font, size, box, TextAnchor::UpperLeft, textColor, c.text);
            break;
        case GuiCommandKind::Box:
            list.AddRectFilled(min, max, Col(tint * glm::vec4(0.1f, 0.1f, 0.12f, 0.75f)), 6.0f);
            // The title's box starts 4 pixels lower, to keep the text off the top edge.
            DrawText(list, font, size, Box{ImVec2(min.x, min.y + 4.0f), max},
                     TextAnchor::UpperCenter, textColor, c.text);
            break;
        case GuiCommandKind::Button: {
            // Pressed wins over hovered: a pressed button is darker than the normal 0.32, a
            // hovered one lighter.
            float shade = c.pressed ? 0.22f : (c.hovered ? 0.42f : 0.32f);
            list.AddRectFilled(min, max, Col(tint * glm::vec4(shade, shade, shade + 0.03f, 0.9f)),
                               6.0f);
            list.AddRect(min, max, Col(tint * glm::vec4(0.75f, 0.75f, 0.8f, 0.9f)), 6.0f, 0, 2.0f);
            DrawText(list, font, size, box, TextAnchor::MiddleCenter, textColor, c.text);
            break;
        }
        case GuiCommandKind::Toggle: {
            // The tick box is a little taller than the text but never taller than its row: size 28
            // in a row of 40 gives 30.8, in a row of 24 it gives 24.
            float side = std::min(c.rect.height, size * 1.1f);
            ImVec2 boxMin(min.x, (min.y + max.y - side) * 0.5f);
            ImVec2 boxMax(boxMin.x + side, boxMin.y + side);
            list.AddRectFilled(boxMin, boxMax, Col(tint * glm::vec4(0.3f, 0.3f, 0.33f, 0.9f)),
                               4.0f);
            if (c.on) {
                // Insetting 22% on both sides leaves a mark 56% as wide as the box.
                float inset = side * 0.22f;
                list.AddRectFilled(ImVec2(boxMin.x + inset, boxMin.y + inset),
                                   ImVec2(boxMax.x - inset, boxMax.y - inset), textColor, 2.0f);
            }
            // The label gets what is left of the row, starting 0.4 of a box side after the tick
            // box.
            DrawText(list, font, size, Box{ImVec2(boxMax.x + side * 0.4f, min.y), max},
                     TextAnchor::MiddleLeft, textColor, c.text);
            break;
        }
    }
}

void UiOverlay::DrawRatePrompt(ImDrawList& list, Runtime& runtime) {
    const RatePrompt* installed = runtime.Services().Find<RatePrompt>();
    // The service is optional; without it, or while it is not showing, `stats_.dialog` keeps the
    // false set at the start of the frame.
    if (!installed || !installed->IsShowing()) return;
    const RatePrompt& prompt = *installed;
    stats_.dialog = true;
    const glm::vec2 screen(contentSize_);
    const RatePromptDialogLayout layout = LayoutRatePromptDialog(prompt.Texts(), screen);
    const RatePromptDialog* dialog = runtime.GetSystem<RatePromptDialog>();
    // Without the dialog system no answer counts as pressed, and the buttons are drawn in their
    // normal look.
    std::optional<RatePromptAnswer> pressed = dialog ? dialog->PressedAnswer() : std::nullopt;

    // The dark sheet covers the whole content, dimming the graphics and debug elements drawn
    // earlier.
    list.AddRectFilled(ImVec2(0, 0), ImVec2(screen.x, screen.y), Col({0.0f, 0.0f, 0.0f, 0.55f}));
    const Box panel = ToBox(layout.panel, screen.y);
    list.AddRectFilled(panel.min, panel.max, Col({0.98f, 0.98f, 0.97f, 1.0f}), 36.0f);
    DrawText(list, fonts_->Pick(FontWeight::Bold, layout.titleFontSize), layout.titleFontSize,
             ToBox(layout.title, screen.y), TextAnchor::MiddleCenter,
             Col({0.1f, 0.1f, 0.12f, 1.0f}), prompt.Texts().title);
    DrawText(list, fonts_->Pick(FontWeight::Regular, layout.messageFontSize),
             layout.messageFontSize, ToBox(layout.message, screen.y), TextAnchor::MiddleCenter,
             Col({0.25f, 0.25f, 0.28f, 1.0f}), prompt.Texts().message);
    for (const auto& button : layout.buttons) {
        const bool primary = button.answer == RatePromptAnswer::Rate;
        glm::vec4 fill =
            primary ? glm::vec4(0.16f, 0.47f, 0.96f, 1.0f) : glm::vec4(0.88f, 0.89f, 0.91f, 1.0f);
        // An empty optional equals no answer, so nothing darkens while no button is held.
        if (pressed == button.answer) fill = Darker(fill, 0.8f);
        const Box b = ToBox(button.rect, screen.y);
        // A radius of half the height gives the button fully round ends.
        list.AddRectFilled(b.min, b.max, Col(fill), (b.max.y - b.min.y) * 0.5f);
        glm::vec4 ink = primary ? glm::vec4(1.0f) : glm::vec4(0.12f, 0.12f, 0.15f, 1.0f);
        // Wrapping is off, so a caption too wide for its button runs past it instead of breaking.
        DrawText(list, fonts_->Pick(FontWeight::Bold, layout.buttonFontSize), layout.buttonFontSize,
                 b, TextAnchor::MiddleCenter, Col(ink), button.caption, false);
    }
}

void UiOverlay::Record(const Graphic& graphic, std::string_view text, const ScreenBox& box,
                       const TextLayout& layout, float fontSize) {
    const float height = static_cast<float>(contentSize_.y);
    // Both rectangles are flipped back to the UI's origin at the bottom left. Line counts and
    // bounds are copied, as the layout is reused by the next text; the graphic and its text are
    // only referred to.
    drawnTexts_.push_back({&graphic, text, FromBox(box, height), FromBox(layout.bounds, height),
                           static_cast<int>(layout.lines.size()), layout.wrapBreaks, fontSize});
}

void UiOverlay::DrawFlash(ImDrawList& list, const HapticFlash& flash) {
    // The flash fades evenly over its time: at progress 0.5 the border's alpha is 0.425. Progress
    // past 1 clamps to no fade left, and nothing is drawn.
    const float fade = std::clamp(1.0f - flash.progress, 0.0f, 1.0f);
    const float strength = std::clamp(flash.strength, 0.0f, 1.0f);
    if (fade <= 0.0f || strength <= 0.0f) return;
    stats_.flash = true;
    // Strength sets the width, not the opacity: 0.5 gives 23 pixels, full strength 36.
    const float thickness = 10.0f + 26.0f * strength;
    const ImU32 color = Col({1.0f, 0.78f, 0.25f, 0.85f * fade});
    const float w = static_cast<float>(contentSize_.x), h = static_cast<float>(contentSize_.y);
    list.AddRectFilled(ImVec2(0, 0), ImVec2(w, thickness), color);
    list.AddRectFilled(ImVec2(0, h - thickness), ImVec2(w, h), color);
    // The side strips run between the top and bottom ones; overlapping at the corners would blend
    // the translucent colour twice.
    list.AddRectFilled(ImVec2(0, thickness), ImVec2(thickness, h - thickness), color);
    list.AddRectFilled(ImVec2(w - thickness, thickness), ImVec2(w, h - thickness), color);
}

}  // namespace engine
