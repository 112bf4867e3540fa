// Level progression: the stored counters, their advance at the end of a completion or an
// endless game over, and the level identifiers.
#include "kit/games/level_manager.h"

#include <cstdint>

#include "kit/games/game.h"
#include "kit/games/level_completion_record.h"
#include "kit/games/level_id_format.h"
#include "platform/app/test_pause.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/stored_count.h"
#include "platform/runtime/engine.h"

namespace kit {

// --- Counters -----------------------------------------------------------------------------

// The three are stored counts: a value beyond engine::kMaxStoredCount either side of 0 is
// corrupt and reads as 0 (with one error), so the sums and steps below stay inside an int.
int LevelManager::Level() { return engine::ReadStoredCount(engine::Prefs(), LEVEL_KEY_SAVE); }
void LevelManager::SetLevel(int value) { engine::Prefs().SetInt(LEVEL_KEY_SAVE, value); }
int LevelManager::Chapter() { return engine::ReadStoredCount(engine::Prefs(), CHAPTER_KEY_SAVE); }
void LevelManager::SetChapter(int value) { engine::Prefs().SetInt(CHAPTER_KEY_SAVE, value); }
int LevelManager::RealLevel() {
    return engine::ReadStoredCount(engine::Prefs(), LEVELREAL_KEY_SAVE);
}
void LevelManager::SetRealLevel(int value) { engine::Prefs().SetInt(LEVELREAL_KEY_SAVE, value); }

int LevelManager::LevelSeed() { return Level() + Chapter(); }

std::string LevelManager::LevelID() { return FormatLevelId(std::int64_t{Level()} + 1); }

std::string LevelManager::LevelIDCompleted() {
    // Without a record, no live LevelManager has advanced the counters since the last start,
    // so the stored level is still the one being (or just) completed.
    int level = LevelCompletionRecord::Recorded().value_or(Level());
    return FormatLevelId(std::int64_t{level} + 1);
}

bool LevelManager::UseLeveling() {
    LevelManager* instance = Instance();
    return instance && instance->leveling;
}

// --- Hooks --------------------------------------------------------------------------------

void LevelManager::OnAwake() {
    if (LevelManager* holder = instance_.Get(); holder && holder != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    instance_ = this;
    // The three end with this component.
    Game::OnLevelCompleted.Subscribe(*this, [this] { HandleLevelCompleted(); });
    Game::OnLevelCompletedEnd.Subscribe(*this, [this] { HandleLevelCompletedEnd(); });
    Game::OnGameOverEnd.Subscribe(*this, [this] { HandleGameOverEnd(); });
}

void LevelManager::OnAwakeEnd() {
    if (instance_.Get() == this) instance_.Reset();
}

void LevelManager::OnGameStart() {
    // A new play: whatever completes next is not the previously recorded level.
    LevelCompletionRecord::Forget();
    OnUseLevelingChange.Invoke();
}

// --- Listeners ----------------------------------------------------------------------------

void LevelManager::HandleLevelCompleted() { LevelCompletionRecord::Record(Level()); }

void LevelManager::HandleLevelCompletedEnd() {
    // Crash tests stop here: the win's analytics counters are written, the level is not yet.
    engine::PauseIfAsked("level-advance");
    if (useChapter) {
        SetChapter(engine::NextCount(Chapter()));
        if (Chapter() <= m_maxChapter) {
            SetRealLevel(engine::NextCount(RealLevel()));
            return;
        }
        SetChapter(0);
    }
    SetLevel(engine::NextCount(Level()));
    SetRealLevel(engine::NextCount(RealLevel()));
}

void LevelManager::HandleGameOverEnd() {
    if (!leveling && incrementLevelOnEndlessGameOver) SetLevel(engine::NextCount(Level()));
}

}  // namespace kit
