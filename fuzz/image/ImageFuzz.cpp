// Any bytes as an image file: PNG, JPEG and BMP are told by their magic numbers, anything else
// is taken for TGA (which has none). Decoded without crashing and within the size cap, or refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/FuzzSupport.h"
#include "platform/formats/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Enter("image");
    const std::string bytes(fuzzsupport::Bytes(data, size));
    plat::img::PngChunksFit(bytes);
    plat::img::Image image;
    if (plat::img::DecodeBytes(bytes, "tga", image)) {
        if (image.width == 0 || image.height == 0 || image.width > plat::img::kMaxImageSide ||
            image.height > plat::img::kMaxImageSide ||
            image.argb.size() != static_cast<size_t>(image.width) * image.height) {
            __builtin_trap();
        }
    }
    return 0;
}
