// Any bytes as a level bitmap: a refusal or a picture of at most 4096 a side, every pixel opaque,
// and tables of exactly its size.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "world/level/LevelMaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevelBitmap bitmap;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!DecodeLevelBitmap(bytes, bitmap)) {
        if (bitmap.width != 0 || !bitmap.argb.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (bitmap.width == 0 || bitmap.height == 0 || bitmap.width > kMaxMapSide ||
        bitmap.height > kMaxMapSide ||
        bitmap.argb.size() != static_cast<size_t>(bitmap.width) * bitmap.height) {
        __builtin_trap();
    }
    for (uint32_t p : bitmap.argb) {
        if ((p >> 24) != 0xFF) {
            __builtin_trap();
        }
    }
    std::vector<std::vector<uint8_t>> heat;
    std::vector<std::vector<uint32_t>> colours;
    FillHeatMap(bitmap, heat);
    FillColourMap(bitmap, colours);
    if (heat.size() != bitmap.width || colours.size() != bitmap.width || heat[0].size() != bitmap.height ||
        colours[bitmap.width - 1][bitmap.height - 1] != bitmap.At(bitmap.width - 1, bitmap.height - 1)) {
        __builtin_trap();
    }
    return 0;
}
