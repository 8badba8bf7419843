/*
 * Asks the installed drivers on each call and keeps no backend of its own.
 */
#include "platform/emu/Input.h"

#include "platform/Drivers.h"

namespace plat::input {

Backend& CurrentBackend() {
    return CurrentDrivers().GetInput();
}

}  // namespace plat::input
