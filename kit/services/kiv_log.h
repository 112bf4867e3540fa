// KivLog: the kit's log facade. Every line gets the kit prefix. Info and warning lines are
// written only while the kit settings' in-build switch is on (read on every call, so the first
// such call loads the settings); error lines are always written and never read the settings.
// Without a settings asset (or without a running engine) info and warning lines are dropped.
#pragma once

#include <string>
#include <string_view>

#include "kit/services/kiv_log_text.h"
#include "platform/core/object.h"
#include "platform/log/log.h"

namespace kit {

class KivLog {
public:
    KivLog() = delete;

    static constexpr std::string_view PREFIX = "[KIV GAME KIT] :: ";

    // `message` is any value with a text form (see kiv_log_text.h); `format` uses numbered
    // ("{0}") or plain ("{}") placeholders. A format that does not match its arguments is
    // written as it stands with a note; it never raises.
    template <class M>
    static void Log(const M& message) {
        if (ShowLines()) engine::Log::Info(Line(message));
    }
    template <class M>
    static void Log(const M& message, const engine::Object* context) {
        if (ShowLines()) engine::Log::Info(Line(message), context);
    }
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        if (ShowLines())
            engine::Log::InfoFormat(PrefixedFormat(format), log_text::FormatArg(args)...);
    }

    template <class M>
    static void LogWarning(const M& message) {
        if (ShowLines()) engine::Log::Warning(Line(message));
    }
    template <class M>
    static void LogWarning(const M& message, const engine::Object* context) {
        if (ShowLines()) engine::Log::Warning(Line(message), context);
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        if (ShowLines())
            engine::Log::WarningFormat(PrefixedFormat(format), log_text::FormatArg(args)...);
    }

    template <class M>
    static void LogError(const M& message) {
        engine::Log::Error(Line(message));
    }
    template <class M>
    static void LogError(const M& message, const engine::Object* context) {
        engine::Log::Error(Line(message), context);
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        engine::Log::ErrorFormat(PrefixedFormat(format), log_text::FormatArg(args)...);
    }

private:
    // The gate of info and warning lines.
    static bool ShowLines();

    template <class M>
    static std::string Line(const M& message) {
        std::string line(PREFIX);
        line += log_text::Of(message);
        return line;
    }

    static std::string PrefixedFormat(std::string_view format) {
        std::string prefixed(PREFIX);
        prefixed += format;
        return prefixed;
    }
};

}  // namespace kit
