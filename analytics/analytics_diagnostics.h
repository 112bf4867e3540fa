// The analytics diagnostics: warnings to the engine log, written only while the diagnostic
// switch (KivAnalyticsManager::_debug) is on. Safe from any thread.
#pragma once

#include <string>

namespace analytics {

// Whether the diagnostic switch is on; test it first where making the message costs something.
bool DiagnosticsOn();

// Writes `message` as a warning when the switch is on.
void Diag(const std::string& message);

}  // namespace analytics
