/*
 * Forwards each rasteriser request to the driver set that is current then.
 */
#include "platform/api/Glyphs.h"

#include "platform/api/Drivers.h"

namespace plat::glyph {

std::unique_ptr<Rasterizer> CreateRasterizer(const Request& request) {
    return CurrentDrivers().CreateRasterizer(request);
}

}  // namespace plat::glyph
