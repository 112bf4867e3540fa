// The repeating timer in the browser, where the page has no threads: the browser's interval
// timer calls the tick on the main thread, between frames. The browser keeps the schedule
// (and drops ticks of a hidden page); a tick that comes late is not made up for.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <exception>
#include <memory>
#include <stdexcept>

#include "platform/log/log.h"
#include "platform/threads/repeating_timer.h"

namespace engine {

namespace {

// What the browser's interval holds on to. It is handed to the browser as its user data and
// taken back (and freed) when the schedule stops and no tick is running.
struct WebSchedule {
    RepeatingTimer::Tick tick;
    long intervalId = 0;
    bool stopped = false;
    bool ticking = false;
};

void FreeWhenIdle(WebSchedule* s) {
    if (s->stopped && !s->ticking) std::unique_ptr<WebSchedule>{s};
}

void OnInterval(void* data) {
    auto* s = static_cast<WebSchedule*>(data);
    if (s->stopped) return;
    s->ticking = true;
    try {
        if (s->tick) s->tick();
    } catch (const std::exception& e) {
        Log::Error(fmt::format("A repeating timer tick failed: {}", e.what()));
    } catch (...) {
        Log::Error("A repeating timer tick failed with an unknown error");
    }
    s->ticking = false;
    FreeWhenIdle(s);
}

}  // namespace

RepeatingTimer::RepeatingTimer(std::chrono::milliseconds period, Tick tick) {
    Start(period, std::move(tick));
}

RepeatingTimer::~RepeatingTimer() { Stop(); }

void RepeatingTimer::Start(std::chrono::milliseconds period, Tick tick) {
    Stop();
    if (period < std::chrono::milliseconds(1)) period = std::chrono::milliseconds(1);
    auto owned = std::make_unique<WebSchedule>();
    owned->tick = std::move(tick);
    WebSchedule* s = owned.release();  // the browser's interval holds it from here on
    s->intervalId = emscripten_set_interval(&OnInterval, static_cast<double>(period.count()), s);
    browserSchedule_ = s;
}

void RepeatingTimer::Stop() {
    if (!browserSchedule_) return;
    auto* s = static_cast<WebSchedule*>(browserSchedule_);
    browserSchedule_ = nullptr;
    emscripten_clear_interval(s->intervalId);
    s->stopped = true;
    FreeWhenIdle(s);
}

bool RepeatingTimer::IsRunning() const { return browserSchedule_ != nullptr; }

void RepeatingTimer::Run(std::shared_ptr<Schedule>, std::chrono::milliseconds, const Tick&) {}

}  // namespace engine
