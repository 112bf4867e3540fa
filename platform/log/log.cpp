// Log sinks and the terminal writer.
#include "platform/log/log.h"

#include <cstdio>
#include <map>

namespace engine {

namespace {

// Sends each log line to the terminal and to the registered sinks. Info, Warning and Error all
// pass through Log::Write, which builds the entry and then holds the one process-wide mutex while
// it prints and calls the sinks. LogCapture is such a sink: it registers itself, copies entries
// into its own list under a second mutex, and unregisters when destroyed.
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool terminal = true;
};

LogState& State() {
    // Built on first use, so logging from another file's static initialiser finds it ready.
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view message, const Object* context) {
    Write(LogLevel::Info, message, context);
}
void Log::Warning(std::string_view message, const Object* context) {
    Write(LogLevel::Warning, message, context);
}
void Log::Error(std::string_view message, const Object* context) {
    Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    LogEntry entry;
    entry.level = level;
    entry.message = std::string(message);
    if (context) {
        entry.context = context->Name();
        entry.contextId = context->InstanceId();
    }
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.terminal) {
        if (entry.context.empty())
            std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.message.c_str());
        else
            std::fprintf(stderr, "[%s] %s (%s)\n", LogLevelName(level), entry.message.c_str(),
                         entry.context.c_str());
    }
    // Sinks run with the log mutex held, in the order they were added. A sink must therefore not
    // call Log itself: the mutex is not recursive.
    for (auto& [id, sink] : state.sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids count up from 1 and are not reused, so a stale id cannot remove a later sink.
    int id = state.nextId++;
    state.sinks.emplace(id, std::move(sink));
    return id;
}

// Waits for a Write in progress, so once this returns the sink is no longer being called. An
// unknown id is ignored.
void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.erase(id);
}

void Log::SetTerminalEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.terminal = enabled;
}

bool Log::TerminalEnabled() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.terminal;
}

// The terminal setting is remembered before it is changed. Nested captures must end in reverse
// order for the first setting to come back.
LogCapture::LogCapture(bool silenceTerminal) : previousTerminal_(Log::TerminalEnabled()) {
    if (silenceTerminal) Log::SetTerminalEnabled(false);
    sinkId_ = Log::AddSink([this](const LogEntry& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    });
}

LogCapture::~LogCapture() {
    // Must come first: the sink holds this object's address, and entries_ must outlive its last
    // call.
    Log::RemoveSink(sinkId_);
    Log::SetTerminalEnabled(previousTerminal_);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::Messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const LogEntry& e : entries_) out.push_back(e.message);
    return out;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const LogEntry& e : entries_)
        if (e.level == level) out.push_back(e.message);
    return out;
}

// Case-sensitive substring search; an empty text matches as soon as one entry exists.
bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const LogEntry& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const LogEntry& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
