/*
 * Forwards each rasteriser request to the driver set that is current then.
 */
#include "platform/emu/Glyphs.h"

#include "platform/Drivers.h"

namespace plat::glyph {

std::unique_ptr<Rasterizer> CreateRasterizer(const Request& request) {
    return CurrentDrivers().CreateRasterizer(request);
}

}  // namespace plat::glyph
