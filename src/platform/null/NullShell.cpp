/*
 * Hands back a posted quit once when polled, and answers a blocking wait with Quit immediately.
 */
#include "platform/null/NullShell.h"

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

}  // namespace plat
