/*
 * Sends the free functions to the installed drivers' shell, and lets the windowless shell answer a
 * wait with a quit, so blocking loops end.
 */
#include "platform/emu/Shell.h"

#include "platform/Drivers.h"

namespace plat {

bool NullShell::PollEvent(Event& e) {
    if (quit) {
        quit = false;
        e.type = EventType::Quit;
        return true;
    }
    return false;
}

bool NullShell::WaitEvent(Event& e) {
    quit = false;
    e.type = EventType::Quit;
    return true;
}

Shell& CurrentShell() {
    return CurrentDrivers().GetShell();
}
void PostQuit(int exitCode) {
    CurrentShell().PostQuit(exitCode);
}

}  // namespace plat
