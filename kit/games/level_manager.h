// LevelManager: the player's progress as three stored counters (level, chapter inside the
// level, real level counting every completion) and the identifiers shown on screens and sent
// to analytics. The live instance advances the counters when a level is completed (and, in
// the endless set-up, on game over).
#pragma once

#include <string>

#include "kit/games/game_behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class LevelManager : public GameBehaviour {
public:
    static constexpr int kExecutionOrder = -1500;

    static constexpr const char* LEVEL_KEY_SAVE = "KivGame_Level";
    static constexpr const char* CHAPTER_KEY_SAVE = "KivGame_Chapter";
    static constexpr const char* LEVELREAL_KEY_SAVE = "KivGame_LevelReal";

    // Scene settings.
    bool leveling = false;  // the game has levels; false is the endless set-up
    bool useChapter = false;
    int m_maxChapter = 5;  // chapters run from 0 to m_maxChapter inclusive
    bool incrementLevelOnEndlessGameOver = false;
    // Kept for the scenes; nothing reads them at run time.
    bool loopLevelStart = false;
    bool forceLevelStart = false;
    int forceLevelStart_Index = 0;
    bool forceChapterStart = false;
    int forceChapterStart_Index = 0;
    bool forceRealLevelStart = false;
    int forceRealLevelStart_Index = 0;

    void Describe(engine::FieldVisitor& f) override {
        GameBehaviour::Describe(f);
        f("leveling", leveling);
        f("useChapter", useChapter);
        f("m_maxChapter", m_maxChapter);
        f("incrementLevelOnEndlessGameOver", incrementLevelOnEndlessGameOver);
        f("loopLevelStart", loopLevelStart);
        f("forceLevelStart", forceLevelStart);
        f("forceLevelStart_Index", forceLevelStart_Index);
        f("forceChapterStart", forceChapterStart);
        f("forceChapterStart_Index", forceChapterStart_Index);
        f("forceRealLevelStart", forceRealLevelStart);
        f("forceRealLevelStart_Index", forceRealLevelStart_Index);
    }

    // Fired at every game start.
    inline static engine::Event<> OnUseLevelingChange;

    // The single LevelManager of the scene, or nullptr.
    static LevelManager* Instance() { return instance_.Get(); }

    // The counters read and write the preference store on every access (0 when absent). Each
    // is a stored count (platform/prefs/stored_count.h), within one billion either side of 0;
    // a stored value beyond is corrupt and reads as 0, with one error. An advance stops at the
    // bound.
    static int Level();
    static void SetLevel(int value);
    static int Chapter();
    static void SetChapter(int value);
    static int RealLevel();
    static void SetRealLevel(int value);

    // Level + Chapter.
    static int LevelSeed();
    // Level + 1 in the two-digit form ("01" for the first level).
    static std::string LevelID();
    // The identifier of the level just completed, in the same form: the level number recorded
    // when the last completion of the process happened (before the counters advanced), or the
    // current Level when no completion has been recorded since the last game start.
    static std::string LevelIDCompleted();
    // True when an instance exists and its leveling is set.
    static bool UseLeveling();

protected:
    void OnAwake() override;
    void OnGameStart() override;
    void OnAwakeEnd() override;

private:
    void HandleLevelCompleted();
    void HandleLevelCompletedEnd();
    void HandleGameOverEnd();

    inline static engine::Ref<LevelManager> instance_;
};

}  // namespace kit
