// The engine log: info, warning and error lines with an optional context object and format
// strings. A process-wide single instance (any thread may write); lines go to every sink:
// standard error by default, and captures that tests install.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string context;  // name of the context object, empty without one
    std::uint64_t contextId = 0;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    // Formatted forms with numbered or plain placeholders ("{0}", "{}"). A format that does
    // not match its arguments is written as it stands, with a note, instead of raising.
    template <class... Args>
    static void Format(LogLevel level, std::string_view format, const Args&... args) {
        Write(level, FormatText(format, args...));
    }
    template <class... Args>
    static void InfoFormat(std::string_view format, const Args&... args) {
        Format(LogLevel::Info, format, args...);
    }
    template <class... Args>
    static void WarningFormat(std::string_view format, const Args&... args) {
        Format(LogLevel::Warning, format, args...);
    }
    template <class... Args>
    static void ErrorFormat(std::string_view format, const Args&... args) {
        Format(LogLevel::Error, format, args...);
    }

    template <class... Args>
    static std::string FormatText(std::string_view format, const Args&... args) {
        try {
            return fmt::format(fmt::runtime(format), args...);
        } catch (const fmt::format_error& e) {
            return std::string(format) + " [bad format: " + e.what() + "]";
        }
    }

    // Sinks. The terminal sink is on at start; tests usually turn it off and capture.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetTerminalEnabled(bool enabled);
    static bool TerminalEnabled();
};

// Collects every line written while it exists (for tests and tools).
class LogCapture {
public:
    explicit LogCapture(bool silenceTerminal = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages() const;
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    int sinkId_;
    bool previousTerminal_;
};

}  // namespace engine
