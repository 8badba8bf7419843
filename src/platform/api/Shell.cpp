/*
 * Reaches the current driver set's shell, looked up on each call.
 */
#include "platform/api/Shell.h"

#include "platform/api/Drivers.h"

namespace plat {

Shell& CurrentShell() {
    return CurrentDrivers().GetShell();
}
void PostQuit(int exitCode) {
    CurrentShell().PostQuit(exitCode);
}

}  // namespace plat
