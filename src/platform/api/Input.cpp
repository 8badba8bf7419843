/*
 * Looks up the input backend in the current driver set.
 */
#include "platform/api/Input.h"

#include "platform/api/Drivers.h"

namespace plat::input {

Backend& CurrentBackend() {
    return CurrentDrivers().GetInput();
}

}  // namespace plat::input
