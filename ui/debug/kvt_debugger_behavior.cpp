// The debug menu: its open indicator and its operations.
#include "ui/debug/kvt_debugger_behavior.h"

#include <charconv>
#include <exception>
#include <optional>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/engine.h"
#include "platform/scene/game_object.h"
#include "platform/serial/instantiate.h"
#include "ui/debug/fps_viewer.h"
#include "ui/session/session_port.h"

namespace ui {

namespace {

// The whole text as a decimal integer (an optional '-' and digits), or nothing.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [last, error] = std::from_chars(begin, end, value);
    // The parse stops at the first character that is not part of the number, so "12a" leaves last
    // short of end and is refused. A number too large for int sets error and is refused too, as is
    // a lone "-".
    if (error != std::errc() || last != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

engine::Ref<KVTDebuggerBehavior> KVTDebuggerBehavior::instance_;
engine::Event<> KVTDebuggerBehavior::SaveRecordingRequested;

KVTDebuggerBehavior* KVTDebuggerBehavior::Instance() { return instance_.Get(); }

void KVTDebuggerBehavior::Start() {
    instance_ = this;
    Bind(m_buttonResetGame, [this] { ResetGame(); });
    Bind(m_buttonSwitchLevel, [this] { SwitchLevel(); });
    Bind(m_enableFPS, [this] { EnableFPS(); });
    Bind(m_closeButton, [this] { Close(); });
    Bind(m_buttonSaveRecording, [this] { SaveRecording(); });

    ShowLevelRefused(false);

    SessionPort* session = Session();
    CurrentLevel = session ? session->Level() + 1 : 1;
    if (engine::InputField* field = m_textFieldLevel.Get()) {
        field->SetContentType(engine::InputContentType::IntegerNumber);
        field->SetTextWithoutNotify(std::to_string(CurrentLevel));
        field->onValueChanged.Subscribe(*this, [this](const std::string& t) { NewLevelWrite(t); });
    }
}

void KVTDebuggerBehavior::OnDestroy() {
    // A menu that has been replaced must leave the newer one registered. After Close the slot is
    // already empty and nothing happens here.
    if (instance_ == this) instance_.Reset();
}

void KVTDebuggerBehavior::Bind(const engine::Ref<engine::Button>& button,
                               std::function<void()> action) {
    // An unset button is skipped, so a menu laid out without it still starts.
    if (engine::Button* b = button.Get()) b->onClick.Subscribe(*this, std::move(action));
}

void KVTDebuggerBehavior::ResetGame() {
    engine::Prefs().DeleteAll();
    SessionPort* session = Session();
    if (session) session->SetLevel(0);
    if (!session || !session->LoadStoredLevel())
        engine::Log::Error(
            "KVTDebuggerBehavior::ResetGame: the preferences are erased, but there is no Game "
            "to reload the scene");
}

void KVTDebuggerBehavior::SwitchLevel() {
    if (!fieldHoldsNumber_) {
        engine::Log::Error(
            "KVTDebuggerBehavior::SwitchLevel: the level field holds no whole number, type a "
            "level of 1 or more");
        ShowLevelRefused(true);
        return;
    }
    if (CurrentLevel < 1) {
        engine::Log::ErrorFormat(
            "KVTDebuggerBehavior::SwitchLevel: level {} refused, the first level is 1",
            CurrentLevel);
        ShowLevelRefused(true);
        return;
    }
    SessionPort* session = Session();
    if (!session || !session->HasGame()) {
        engine::Log::Error(
            "KVTDebuggerBehavior::SwitchLevel: there is no Game to reload the scene");
        return;
    }
    session->SetLevel(CurrentLevel - 1);
    session->LoadStoredLevel();
}

void KVTDebuggerBehavior::EnableFPS() {
    // The live label itself is the on/off state, so no separate flag can disagree with it.
    if (FPSViewer* viewer = FPSViewer::Instance()) {
        engine::Destroy(viewer->GetGameObject());
        return;
    }
    if (m_fpsTemplate.empty()) {
        engine::Log::Error("KVTDebuggerBehavior::EnableFPS: m_fpsTemplate is not set");
        return;
    }
    try {
        engine::InstantiateTemplate(m_fpsTemplate);
    } catch (const std::exception& e) {
        engine::Log::ErrorFormat("KVTDebuggerBehavior::EnableFPS: {}", e.what());
    }
}

void KVTDebuggerBehavior::NewLevelWrite(const std::string& t) {
    std::optional<int> level = WholeNumber(t);
    fieldHoldsNumber_ = level.has_value();
    if (level) CurrentLevel = *level;
    ShowLevelRefused(false);
}

bool KVTDebuggerBehavior::LevelRefusedShown() const {
    engine::GameObject* message = m_levelRefused.Get();
    return message && message->ActiveSelf();
}

void KVTDebuggerBehavior::ShowLevelRefused(bool shown) {
    if (engine::GameObject* message = m_levelRefused.Get()) message->SetActive(shown);
}

void KVTDebuggerBehavior::SaveRecording() {
    if (!SaveRecordingRequested) {
        engine::Log::Warning(
            "KVTDebuggerBehavior::SaveRecording: this run keeps no recording of the play");
        return;
    }
    SaveRecordingRequested.Invoke();
}

void KVTDebuggerBehavior::Close() {
    // The object lives on until the end of the frame, so the slot is emptied now for Instance to
    // report the menu closed at once.
    if (instance_ == this) instance_.Reset();
    engine::Destroy(GetGameObject());
}

}  // namespace ui
