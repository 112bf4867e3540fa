// The platform packages a game talks to, installed on a runtime as its services. The runtime
// knows none of them: the game installs the standard set at start-up, and a test installs them
// only when it exercises them. Each is then found with runtime.Services().Find<T>(); a
// runtime without one (a test that left it out) has nothing to show, feel or count for it.
#pragma once

namespace engine {

class Runtime;

// The haptics package (on the runtime's real-time clock) and the rate prompt (on the wall
// clock of the runtime's options) with its modal dialog, which reads the pointer before the UI
// does. The rate prompt counts this launch in the preference store. Replaces any installed
// earlier.
void InstallPackages(Runtime& runtime);

}  // namespace engine
