// The level-completed line.
#include "kit/games/level_completed_text.h"

#include "kit/games/level_manager.h"

namespace kit {

// Writes the line once, so later level changes leave it; level 4 gives "Level 05 completed!".
void LevelCompletedText::Awake() {
    m_text = GetComponent<engine::Text>();
    if (m_text) m_text->SetText("Level " + LevelManager::LevelIDCompleted() + " completed!");
}

}  // namespace kit
