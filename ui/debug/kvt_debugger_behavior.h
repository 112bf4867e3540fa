// KVTDebuggerBehavior: the debug menu. It erases all stored progress, jumps to a typed level
// switches the frame-rate label on and off, and asks for the recording of the play so far. Its
// static Instance tells the rest of the program whether the menu is open: set from the menu's first
// frame until it is closed or destroyed.
//
// The level field shows the level number the player sees (the stored 0-based level plus 1),
// so confirming it untouched keeps the level. A field that does not hold a whole number, or
// holds one below 1, is refused: the menu shows its refusal message (m_levelRefused) until the
// field is edited again. Both jumps load the scene of the stored level, as a fresh start does.
#pragma once

#include <functional>
#include <string>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/serial/field_visitor.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"

namespace ui {

class KVTDebuggerBehavior : public engine::Component {
public:
    // The template (name under the templates folder) of the frame-rate label.
    std::string m_fpsTemplate;
    engine::Ref<engine::InputField> m_textFieldLevel;
    engine::Ref<engine::Button> m_buttonSwitchLevel;
    engine::Ref<engine::Button> m_buttonResetGame;
    engine::Ref<engine::Button> m_enableFPS;
    engine::Ref<engine::Button> m_closeButton;
    // Shown while the level typed is refused; hidden when the menu opens and at every edit.
    engine::Ref<engine::GameObject> m_levelRefused;
    engine::Ref<engine::Button> m_buttonSaveRecording;
    // The level number typed in the field, as the player counts levels (1 is the first).
    int CurrentLevel = 0;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("m_fpsTemplate", m_fpsTemplate);
        f("m_textFieldLevel", m_textFieldLevel);
        f("m_buttonSwitchLevel", m_buttonSwitchLevel);
        f("m_buttonResetGame", m_buttonResetGame);
        f("m_enableFPS", m_enableFPS);
        f("m_closeButton", m_closeButton);
        f("m_levelRefused", m_levelRefused);
        f("m_buttonSaveRecording", m_buttonSaveRecording);
        f.Action("ResetGame", [this] { ResetGame(); });
        f.Action("SwitchLevel", [this] { SwitchLevel(); });
        f.Action("EnableFPS", [this] { EnableFPS(); });
        f.Action("Close", [this] { Close(); });
        f.Action("SaveRecording", [this] { SaveRecording(); });
    }

    // The open menu, or nullptr when none is open (a menu destroyed with its scene reads as
    // closed).
    static KVTDebuggerBehavior* Instance();

    // Deletes every stored preference, sets the level to the first one and loads its scene.
    void ResetGame();
    // Stores CurrentLevel (a level number of 1 or more) as the level and loads its scene; a
    // field that holds no such number is refused on the menu and in the log.
    void SwitchLevel();
    // Destroys the frame-rate label if there is one, else creates it from m_fpsTemplate.
    void EnableFPS();
    // Reads the field's text as the level number; anything but a whole number leaves
    // CurrentLevel as it was and marks the field as holding no level.
    void NewLevelWrite(const std::string& t);
    // The refusal message is shown.
    bool LevelRefusedShown() const;
    // Fires SaveRecordingRequested; the front end that keeps the recording of the play saves
    // it once the frame is over (a run that keeps none logs so).
    void SaveRecording();
    static engine::Event<> SaveRecordingRequested;
    // Gives up Instance and destroys the menu's scene object at the end of the frame.
    void Close();

    // Before its first frame the menu becomes Instance, binds its buttons and fills the level
    // field.
    void Start() override;
    void OnDestroy() override;

private:
    // Calls `action` on each click of `button`, for as long as this menu lives.
    void Bind(const engine::Ref<engine::Button>& button, std::function<void()> action);
    void ShowLevelRefused(bool shown);

    // The field's text read as a whole number.
    bool fieldHoldsNumber_ = true;

    static engine::Ref<KVTDebuggerBehavior> instance_;
};

}  // namespace ui
