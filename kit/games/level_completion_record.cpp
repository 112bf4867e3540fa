// The record of the last completed level, tied to the running application.
#include "kit/games/level_completion_record.h"

#include "platform/app/application.h"
#include "platform/runtime/engine.h"

namespace kit {

namespace {

std::optional<int> recorded;
// The application whose quit clears the record; only compared, never dereferenced after the
// quit notification reset it.
const engine::Application* watchedApplication = nullptr;

}  // namespace

void LevelCompletionRecord::Record(int level) {
    recorded = level;
    engine::Application& app = engine::App();
    if (watchedApplication == &app) return;
    watchedApplication = &app;
    app.Quitting.Subscribe([] {
        recorded.reset();
        watchedApplication = nullptr;
    });
}

std::optional<int> LevelCompletionRecord::Recorded() { return recorded; }

void LevelCompletionRecord::Forget() { recorded.reset(); }

}  // namespace kit
